/*
 * Gives gtest readable output for Qt text: QString in quotes, a QStringList's items joined by "\",
 * \"" inside brackets, QByteArray as raw bytes.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable gtest failure messages for Qt's text types.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral("\", \"")).toStdString() << ']';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << bytes.toStdString(); }
QT_END_NAMESPACE
