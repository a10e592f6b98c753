/*
 * Builds sample athlete sheets and writes them into a new SQLite file for the benchmarks.
 * makeSheet fills each field key, check option and assessment definition with values derived from
 * its index. writeDatabase creates the file, then inside one transaction creates the schema,
 * stores the technician, has insertSheet write each sheet into four tables and sets user_version.
 * generateDatabase and generateCareerDatabase differ only in the callback that makes sheet i: the
 * career one renames and dates each sheet per athlete and attaches a JPEG made once per athlete by
 * phonePhoto.
 */
#include "sheet_generator.h"

#include "core/sheet/assessment_definitions.h"
#include "core/sheet/sheet_vocabulary.h"
#include "core/storage/schema.h"
#include "core/storage/sql_session.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace deduvere::bench {

namespace {

// Keys stored as single values, 44 of them; allFieldKeys adds the table row keys after them.
const QStringList plainFieldKeys{
    "dataScheda", "stagione", "nome", "cognome", "dataNascita", "luogoNascita", "telefono", "email", "societa",
    "idAtleta", "tecnico", "categoria", "annoInizio", "sessioniSett", "oreSett", "volume", "obiettivoStagione",
    "arco", "flettenti", "potenzaNominale", "drawWeight", "allungo", "corda", "rest", "mirino", "stabilizzazione",
    "frecce", "punte", "accessori", "notePreliminari", "sec2PuntiForza", "sec2Errori", "sec3Azioni", "mentalPrima",
    "mentalDurante", "mentalErrore", "mentalDecisivi", "mentalReset", "mentalCue", "noteFinali", "firmaData",
    "firmaTecnico", "firmaAtleta", "footerNote"};

// The result holds 44 plain keys, 9 + 15 + 20 + 12 = 56 table row keys and 10 extra keys, so 110
// in all. The list is rebuilt on each call, and makeSheet calls this once per sheet.
QStringList allFieldKeys() {
    QStringList keys = plainFieldKeys;
    // Each table has rows numbered from 1 and one key per row and suffix, built by
    // sheetkeys::rowKey.
    const struct {
        const char* prefix;
        int rows;
        QStringList suffixes;
    } tables[] = {{"plan", 3, {"Area", "Obiettivo", "Azione"}},
                  {"smart", 3, {"Obiettivo", "Misura", "Scadenza", "Stato", "Note"}},
                  {"ver", 4, {"Data", "Focus", "Risultato", "Variazione", "Prossima"}},
                  {"met", 4, {"Ini", "Target", "Data"}}};
    // Keys come table by table, then row by row, then suffix by suffix: plan row 1 gives Area,
    // Obiettivo and Azione before any key of row 2.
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
    // Sheets are about one second apart: index 2 gives 1700000000000000 + 2000006 microseconds.
    // The sheet id comes from this time, and both timestamps use it.
    const Timestamp time = Timestamp::fromMicroseconds(1700000000000000LL + index * 1000003LL);
    FieldMap fields;
    // Every key first gets a generic text, and the three keys below are then overwritten.
    for (const QString& key : allFieldKeys())
        fields.insertOrAssign(key, QStringLiteral("%1 dell’atleta %2: testo di esempio").arg(key).arg(index));
    // Surnames repeat every 997 sheets and first names every 13: index 1000 gives Cognome3 and
    // Nome12.
    fields.insertOrAssign(sheetkeys::cognome, QStringLiteral("Cognome%1").arg(index % 997));
    fields.insertOrAssign(sheetkeys::nome, QStringLiteral("Nome%1").arg(index % 13));
    // The month is index % 12 + 1, padded to two digits: index 11 gives 2025-12-15 and index 12
    // gives 2025-01-15.
    fields.insertOrAssign(sheetkeys::dataScheda, QStringLiteral("2025-%1-15").arg(index % 12 + 1, 2, 10, QLatin1Char('0')));
    CheckMap checks;
    // n counts options across all groups. An option is checked when (index + n) % 3 is 0, so about
    // a third are checked, and the pattern shifts by one for each index.
    int n = 0;
    for (const CheckGroup& group : checkGroups())
        for (const CheckOption& option : group.options)
            checks.insertOrAssign(option.key, (index + n++) % 3 == 0);
    AssessmentMap entries;
    n = 0;
    for (const AssessmentDefinition& item : allAssessmentDefinitions()) {
        // The score cycles through 0 to 5, and the priority cycles through empty, A, M and B by n:
        // with n = 5 and index 1, the score is 0 and the priority is A.
        entries.insertOrAssign(item.id, AssessmentEntry{(index + n) % 6, QStringList{"", "A", "M", "B"}.at(n % 4),
                                                        QStringLiteral("osservazione %1").arg(n)});
        ++n;
    }
    std::optional<QByteArray> photo;
    // The photo exists only when photoBytes is positive. Every byte is the low byte of index:
    // index 300 gives 44.
    if (photoBytes > 0)
        photo = QByteArray(photoBytes, static_cast<char>(index));
    return AthleteSheet({.id = sheetIdFor(time), .createdAt = time, .updatedAt = time, .fields = std::move(fields),
                         .checks = std::move(checks), .assessments = std::move(entries), .photoBytes = photo,
                         .authorFirstName = QStringLiteral("Anna"), .authorLastName = QStringLiteral("Bianchi")});
}

namespace {

// A new file with the program's schema and its configure step, for sheets written directly.
sqlite3* createDatabase(const QString& path) {
    // Any earlier file at path is removed, so the schema is always created on an empty file. The
    // parent folder is created when missing.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* handle = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &handle) != SQLITE_OK)
        throw std::runtime_error("cannot create the benchmark database");
    return handle;
}

// One row goes into athlete_sheets, then one row per field, check and assessment, each linked by
// athlete_id. A missing photo becomes a null QVariant, checks are stored as 1 or 0 and is_imported
// is always 0.
void insertSheet(SqlSession& session, const AthleteSheet& sheet) {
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

// Writes the sheets made by makeSheetAt(0), makeSheetAt(1), ... into a new file, and the
// technician, so that the program starts without asking for one.
void writeDatabase(const QString& path, int count, const std::function<AthleteSheet(int)>& makeSheetAt) {
    // If opening the file fails, createDatabase throws before a session exists.
    sqlite3* handle = createDatabase(path);
    {
        // The inner block ends the session before sqlite3_close is called on its handle.
        SqlSession session(handle);
        configureConnection(session);
        // The schema, the settings, all sheets and user_version are written in the one transaction
        // that COMMIT below ends.
        session.execute(QStringLiteral("BEGIN"));
        createSchema(session, schemaVersion);
        session.execute(QStringLiteral("INSERT INTO settings VALUES ('technician_first_name', 'Anna'), "
                                       "('technician_last_name', 'Bianchi')"));
        for (int i = 0; i < count; ++i)
            insertSheet(session, makeSheetAt(i));
        session.execute(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
        session.execute(QStringLiteral("COMMIT"));
    }
    sqlite3_close(handle);
}

} // namespace

// Sheet i is makeSheet(i, photoBytes), so every sheet carries a photo of the same size.
void generateDatabase(const QString& path, int count, qsizetype photoBytes) {
    writeDatabase(path, count, [photoBytes](int i) { return makeSheet(i, photoBytes); });
}

QByteArray phonePhoto(int seed) {
    QImage image(4032, 3024, QImage::Format_RGB32);
    // Xorshift state seeded per photo: seed 1 starts at 2463534242 + 7919 = 2463542161. Unsigned
    // arithmetic wraps for large seeds.
    quint32 state = 2463534242u + static_cast<quint32>(seed) * 7919u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Noise over a gradient: about as hard to compress as a phone's photo.
            const int noise = static_cast<int>(state % 80) - 40;
            // Red rises with x and green with y, each reaching 251 at the far edge (4031 / 16 and
            // 3023 / 12), while blue stays near 128. The clamp keeps each channel in range: at x =
            // 160 with noise -40, red is 10 - 40, which becomes 0.
            line[x] = qRgb(std::clamp(x / 16 + noise, 0, 255), std::clamp(y / 12 + noise, 0, 255),
                           std::clamp(128 + noise, 0, 255));
        }
    }
    // The JPEG is encoded in memory through a QBuffer over bytes, and no file is written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

void generateCareerDatabase(const QString& path, int athletes, int sheetsPerAthlete) {
    // All photos are encoded before any sheet is written, one per athlete, and held until the end.
    std::vector<QByteArray> photos;
    for (int athlete = 0; athlete < athletes; ++athlete)
        photos.push_back(phonePhoto(athlete));
    writeDatabase(path, athletes * sheetsPerAthlete, [&](int i) {
        // Sheets are written season by season: with 60 athletes, i = 125 is athlete 5 in season 2,
        // dated 2021-07-15.
        const int athlete = i % athletes;
        const int season = i / athletes;
        // makeSheet(i) gives a sheet without a photo. Its id and times are kept, so they stay
        // distinct per i, while the names are overwritten per athlete so that each athlete's
        // sheets share them.
        const AthleteSheet made = makeSheet(i);
        FieldMap fields = made.fields();
        fields.insertOrAssign(sheetkeys::cognome, QStringLiteral("Cognome%1").arg(athlete));
        fields.insertOrAssign(sheetkeys::nome, QStringLiteral("Nome%1").arg(athlete));
        // One sheet every three months, the oldest first.
        fields.insertOrAssign(sheetkeys::dataScheda, isoDateText(QDate(2021, 1, 15).addMonths(3 * season)));
        return AthleteSheet({.id = made.id(), .createdAt = made.createdAt(), .updatedAt = made.updatedAt(),
                             .fields = std::move(fields), .checks = made.checks(), .assessments = made.assessments(),
                             .photoBytes = photos[static_cast<size_t>(athlete)],
                             .authorFirstName = made.authorFirstName(), .authorLastName = made.authorLastName()});
    });
}

} // namespace deduvere::bench
