#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Keys under which a sheet stores its values. They travel unchanged into the database and into
// backups, so their spelling is part of both formats.
namespace deduvere::sheetkeys {

inline const QString nome = QStringLiteral("nome");
inline const QString cognome = QStringLiteral("cognome");
inline const QString dataNascita = QStringLiteral("dataNascita");
inline const QString luogoNascita = QStringLiteral("luogoNascita");
inline const QString telefono = QStringLiteral("telefono");
inline const QString email = QStringLiteral("email");
inline const QString societa = QStringLiteral("societa");
inline const QString idAtleta = QStringLiteral("idAtleta");
inline const QString annoInizio = QStringLiteral("annoInizio");
inline const QString dataScheda = QStringLiteral("dataScheda");
inline const QString stagione = QStringLiteral("stagione");
inline const QString footerNote = QStringLiteral("footerNote");

// Carried from an athlete's earlier sheet into a new one, in this order.
inline const QStringList carriedIdentityKeys{nome,     cognome, dataNascita, luogoNascita, telefono,
                                             email,    societa, idAtleta,    annoInizio};

// Key of one cell of a row table: prefix, row number from 1, column suffix (plan1Area).
inline QString rowKey(const QString& prefix, int row, const QString& suffix) {
    return prefix + QString::number(row) + suffix;
}

} // namespace deduvere::sheetkeys

namespace deduvere {

struct CheckOption {
    QString key;
    QString editorLabel;
    QString reportLabel;
};

struct CheckGroup {
    QString label;
    std::vector<CheckOption> options;
};

// The four option groups of the sports profile; the options of a group are independent marks.
const std::vector<CheckGroup>& checkGroups();

// Names of the four objective metrics, rows 1 to 4 of the metrics table.
const QStringList& metricIndicatorNames();

} // namespace deduvere
