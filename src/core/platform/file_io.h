#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace deduvere {

// Reads a whole file off the UI thread; fails with the file layer's message.
QCoro::Task<QByteArray> readWholeFile(QString path);

// Writes bytes beside path and renames them over it off the UI thread, so that an interruption
// leaves the old file or the new one, never half a file; fails with the file layer's message.
QCoro::Task<void> writeFileAtomically(QString path, QByteArray bytes);

} // namespace deduvere
