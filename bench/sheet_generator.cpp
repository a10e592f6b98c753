#include "sheet_generator.h"

#include "core/sheet/assessment_definitions.h"
#include "core/sheet/sheet_vocabulary.h"
#include "core/storage/schema.h"
#include "core/storage/sql_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

namespace deduvere::bench {

namespace {

const QStringList plainFieldKeys{
    "dataScheda", "stagione", "nome", "cognome", "dataNascita", "luogoNascita", "telefono", "email", "societa",
    "idAtleta", "tecnico", "categoria", "annoInizio", "sessioniSett", "oreSett", "volume", "obiettivoStagione",
    "arco", "flettenti", "potenzaNominale", "drawWeight", "allungo", "corda", "rest", "mirino", "stabilizzazione",
    "frecce", "punte", "accessori", "notePreliminari", "sec2PuntiForza", "sec2Errori", "sec3Azioni", "mentalPrima",
    "mentalDurante", "mentalErrore", "mentalDecisivi", "mentalReset", "mentalCue", "noteFinali", "firmaData",
    "firmaTecnico", "firmaAtleta", "footerNote"};

QStringList allFieldKeys() {
    QStringList keys = plainFieldKeys;
    const struct {
        const char* prefix;
        int rows;
        QStringList suffixes;
    } tables[] = {{"plan", 3, {"Area", "Obiettivo", "Azione"}},
                  {"smart", 3, {"Obiettivo", "Misura", "Scadenza", "Stato", "Note"}},
                  {"ver", 4, {"Data", "Focus", "Risultato", "Variazione", "Prossima"}},
                  {"met", 4, {"Ini", "Target", "Data"}}};
    for (const auto& table : tables)
        for (int row = 1; row <= table.rows; ++row)
            for (const QString& suffix : table.suffixes)
                keys << sheetkeys::rowKey(QString::fromLatin1(table.prefix), row, suffix);
    // Keys a colleague's newer version might have written.
    for (int extra = 1; extra <= 10; ++extra)
        keys << QStringLiteral("extra%1").arg(extra);
    return keys;
}

} // namespace

AthleteSheet makeSheet(int index, qsizetype photoBytes) {
    const Timestamp time = Timestamp::fromMicroseconds(1700000000000000LL + index * 1000003LL);
    FieldMap fields;
    for (const QString& key : allFieldKeys())
        fields.insertOrAssign(key, QStringLiteral("%1 dell’atleta %2: testo di esempio").arg(key).arg(index));
    fields.insertOrAssign(sheetkeys::cognome, QStringLiteral("Cognome%1").arg(index % 997));
    fields.insertOrAssign(sheetkeys::nome, QStringLiteral("Nome%1").arg(index % 13));
    fields.insertOrAssign(sheetkeys::dataScheda, QStringLiteral("2025-%1-15").arg(index % 12 + 1, 2, 10, QLatin1Char('0')));
    CheckMap checks;
    int n = 0;
    for (const CheckGroup& group : checkGroups())
        for (const CheckOption& option : group.options)
            checks.insertOrAssign(option.key, (index + n++) % 3 == 0);
    AssessmentMap entries;
    n = 0;
    for (const AssessmentDefinition& item : allAssessmentDefinitions()) {
        entries.insertOrAssign(item.id, AssessmentEntry{(index + n) % 6, QStringList{"", "A", "M", "B"}.at(n % 4),
                                                        QStringLiteral("osservazione %1").arg(n)});
        ++n;
    }
    std::optional<QByteArray> photo;
    if (photoBytes > 0)
        photo = QByteArray(photoBytes, static_cast<char>(index));
    return AthleteSheet({.id = sheetIdFor(time), .createdAt = time, .updatedAt = time, .fields = std::move(fields),
                         .checks = std::move(checks), .assessments = std::move(entries), .photoBytes = photo,
                         .authorFirstName = QStringLiteral("Anna"), .authorLastName = QStringLiteral("Bianchi")});
}

void generateDatabase(const QString& path, int count, qsizetype photoBytes) {
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* handle = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &handle) != SQLITE_OK)
        throw std::runtime_error("cannot create the benchmark database");
    {
        SqlSession session(handle);
        configureConnection(session);
        session.execute(QStringLiteral("BEGIN"));
        createSchema(session, schemaVersion);
        for (int i = 0; i < count; ++i) {
            const AthleteSheet sheet = makeSheet(i, photoBytes);
            session.insert(QStringLiteral("athlete_sheets"),
                           {{QStringLiteral("id"), sheet.id()},
                            {QStringLiteral("created_at"), sheet.createdAt().toIsoText()},
                            {QStringLiteral("updated_at"), sheet.updatedAt().toIsoText()},
                            {QStringLiteral("photo"), sheet.photoBytes() ? QVariant(*sheet.photoBytes()) : QVariant()},
                            {QStringLiteral("author_first_name"), sheet.authorFirstName()},
                            {QStringLiteral("author_last_name"), sheet.authorLastName()},
                            {QStringLiteral("is_imported"), 0}});
            for (const auto& [key, value] : sheet.fields())
                session.insert(QStringLiteral("athlete_fields"), {{QStringLiteral("athlete_id"), sheet.id()},
                                                                  {QStringLiteral("field_key"), key},
                                                                  {QStringLiteral("value"), value}});
            for (const auto& [key, value] : sheet.checks())
                session.insert(QStringLiteral("athlete_checks"), {{QStringLiteral("athlete_id"), sheet.id()},
                                                                  {QStringLiteral("check_key"), key},
                                                                  {QStringLiteral("value"), value ? 1 : 0}});
            for (const auto& [key, entry] : sheet.assessments())
                session.insert(QStringLiteral("assessments"), {{QStringLiteral("athlete_id"), sheet.id()},
                                                               {QStringLiteral("assessment_id"), key},
                                                               {QStringLiteral("score"), entry.score},
                                                               {QStringLiteral("priority"), entry.priority},
                                                               {QStringLiteral("notes"), entry.notes}});
        }
        session.execute(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
        session.execute(QStringLiteral("COMMIT"));
    }
    sqlite3_close(handle);
}

} // namespace deduvere::bench
