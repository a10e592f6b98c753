/*
 * Runs the password-protected backup path of DatabaseBackupService on a real SQLite file. A sheet
 * with a photo is exported under a password with small key-derivation parameters, the file is
 * checked for its leading bytes, size and absence of plain text, and it is imported back into
 * emptied tables. Then a wrong password and several corruptions must each give the same message
 * and change no row; header and record give the layout the corruptions aim at.
 */
#include "core/backup/database_backup_service.h"
#include "core/backup/envelope/protected_backup_codec.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/file_bytes.h"
#include "support/photographed_sheet.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

constexpr KdfParameters testKdf{10, 8, 1};
const QString password = QStringLiteral("Freccia d’oro 2025");
const QString wrongMessage = QStringLiteral("Password errata o backup danneggiato");
constexpr qsizetype header = 36;
constexpr qsizetype record = 65536 + 16;

// Throws unless the file opens and every byte is written, then returns the path.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file");
    return path;
}

class ProtectedBackupServiceTest : public ::testing::Test {
protected:
    // Each test starts with an open database, a local technician in settings and one saved
    // photographed sheet.
    void SetUp() override {
        awaitTask(openedConnection());
        file.exec(
            QStringLiteral("INSERT OR REPLACE INTO settings VALUES ('technician_first_name', 'Giulia'), "
                           "('technician_last_name', 'Ferri')"));
        awaitTask(repository.save(photographedSheet()));
    }

    // Settings are not touched, so the technician rows stay.
    void emptySheets() {
        file.exec(
            QStringLiteral("DELETE FROM athlete_fields; DELETE FROM athlete_checks; DELETE FROM assessments; "
                           "DELETE FROM athlete_sheets;"));
    }

    QString sheetCount() { return file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")); }

    const QByteArray photo = chunkSpanningPhoto();
    SqliteFile file;
    DatabaseBackupService service;
    AthleteRepository repository;
};

TEST_F(ProtectedBackupServiceTest, ExportWithAPasswordThenImportRestoresTheSheet) {
    awaitTask(service.writeProtectedBackupFile(QStringLiteral("out.zav"), SecretBytes::fromText(password), {},
                                               testKdf));
    const QByteArray exported = readFileBytes(QStringLiteral("out.zav"));
    EXPECT_EQ(exported.left(4), QByteArray("\x43\x52\x56\x02", 4));
    // More than four records after the header, which the tampering cases rely on.
    EXPECT_GT(exported.size(), header + 4 * record);
    // Neither the password nor the sheet shows in the file.
    EXPECT_FALSE(exported.contains(password.toUtf8()));
    // Neither the password nor the stored surname may appear in the file.
    EXPECT_FALSE(exported.contains("Rossi"));
    EXPECT_TRUE(decryptPayload(exported, SecretBytes::fromText(password))
                    .startsWith("{\"format\":1,\"athlete_sheets\":["));

    emptySheets();
    EXPECT_EQ(awaitTask(service.importProtectedBackupFile(QStringLiteral("out.zav"),
                                                          SecretBytes::fromText(password)))
                  .size(),
              1);
    const SheetList loaded = awaitTask(repository.findAll()).sheets;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->photoBytes(), photo);
    EXPECT_EQ(loaded[0]->f(QStringLiteral("cognome")), QStringLiteral("Rossi"));
    // A protected file is not the unprotected format.
    EXPECT_EQ(errorOf(service.importBackupFile(QStringLiteral("out.zav"))),
              QStringLiteral("File ZAV non valido"));
}

TEST_F(ProtectedBackupServiceTest, AWrongPasswordOrATamperedFileStoresNothing) {
    awaitTask(service.writeProtectedBackupFile(QStringLiteral("out.zav"), SecretBytes::fromText(password), {},
                                               testKdf));
    const QByteArray good = readFileBytes(QStringLiteral("out.zav"));
    // Ceiling division counts a short last record: a body of 3 records plus 10 bytes gives 4.
    const qsizetype records = (good.size() - header + record - 1) / record;
    ASSERT_GE(records, 4);
    const QByteArray head = good.left(header);
    const QByteArray body = good.mid(header);
    // XOR with 0x20 changes one bit, so each flipped file differs from the good one in a single
    // byte.
    auto flipped = [&](qsizetype at) {
        QByteArray changed = good;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        return changed;
    };
    // The wrong password differs only by a straight apostrophe; offset 20 lies inside the 36-byte
    // header.
    const struct {
        const char* change;
        QByteArray file;
        QString password;
    } cases[] = {
        {"wrong password", good, QStringLiteral("Freccia d'oro 2025")},
        {"salt byte", flipped(20), password},
        {"byte of the third chunk", flipped(header + 2 * record + 100), password},
        {"tag byte of the last chunk", flipped(good.size() - 1), password},
        {"second and third chunks swapped",
         head + body.left(record) + body.mid(2 * record, record) + body.mid(record, record) +
             body.mid(3 * record),
         password},
        {"last chunk dropped", head + body.left((records - 1) * record), password},
        {"cut at the second chunk boundary", good.left(header + 2 * record), password},
    };
    // Emptied before the snapshot, so every refused import must leave the tables empty and
    // settings unchanged.
    emptySheets();
    const QStringList before = file.allDataRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        writeFile(QStringLiteral("in.zav"), c.file);
        EXPECT_EQ(errorOf(service.importProtectedBackupFile(QStringLiteral("in.zav"),
                                                            SecretBytes::fromText(c.password))),
                  wrongMessage);
        EXPECT_EQ(file.allDataRows(), before);
    }
}

} // namespace
