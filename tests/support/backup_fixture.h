/*
 * Base fixture for backup tests. Each test gets an opened database with the technician Giulia
 * Ferri, a repository to store sheets, and a backup service and codec to import and export .zav
 * files. Backups are written by hand as JSON from backup, sheetRow and fieldRows, encrypted with
 * the codec, and written to in.zav for importBackupFile. Exports go to out.zav and are read back
 * as bytes. Both paths are relative, so each write replaces the previous file in the working
 * directory.
 */
#pragma once

#include "core/backup/database_backup_service.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace deduvere::test {

// A database of its own with the technician Giulia Ferri, and backups written by hand.
class BackupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        awaitTask(openedConnection());
        setTechnician("Giulia", "Ferri");
    }

    // INSERT OR REPLACE lets a test switch technician after SetUp; the names go into the SQL
    // unquoted, so they must not contain a single quote.
    void setTechnician(const char* first, const char* last) {
        file.exec(QStringLiteral("INSERT OR REPLACE INTO settings VALUES ('technician_first_name', '%1'), "
                                 "('technician_last_name', '%2')")
                      .arg(QString::fromLatin1(first), QString::fromLatin1(last)));
    }

    // One stored sheet whose author is not the technician, for backups to repeat or not.
    void storeRossiByLucaVerdi() {
        // Sheet "1", by Luca Verdi rather than the technician, with a surname and a sheet date.
        awaitTask(repository.save(
            AthleteSheet({.id = QStringLiteral("1"),
                          .createdAt = Timestamp::now(),
                          .updatedAt = Timestamp::now(),
                          .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")},
                                     {QStringLiteral("dataScheda"), QStringLiteral("2024-05-03")}},
                          .authorFirstName = QStringLiteral("Luca"),
                          .authorLastName = QStringLiteral("Verdi")})));
    }

    // Empties the four sheet tables but leaves settings alone, so the technician stays set.
    void emptySheets() {
        file.exec(
            QStringLiteral("DELETE FROM athlete_fields; DELETE FROM athlete_checks; DELETE FROM assessments; "
                           "DELETE FROM athlete_sheets;"));
    }

    static QString writeFile(const QByteArray& bytes) {
        const QString path = QStringLiteral("in.zav");
        QFile file(path);
        // A short write also counts as a failure, so no test imports a truncated file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the test file");
        return path;
    }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the test file");
        return file.readAll();
    }

    // Merges an encrypted payload; the number of sheets added.
    int importPayload(const QByteArray& json) {
        // The size of the import's result is the number of sheets it added.
        return static_cast<int>(awaitTask(service.importBackupFile(writeFile(codec.encrypt(json)))).size());
    }

    // Takes raw file bytes, not encrypted by the codec, so tests can feed damaged or foreign
    // files; returns the empty string when the import succeeds.
    QString importError(const QByteArray& fileBytes) {
        return errorOf(service.importBackupFile(writeFile(fileBytes)));
    }

    QByteArray exportedFile() {
        const QString path = QStringLiteral("out.zav");
        awaitTask(service.writeBackupFile(path));
        return readFile(path);
    }

    // A minimal backup with the given sheet rows and field rows, other tables empty.
    static QByteArray backup(const QByteArray& sheets, const QByteArray& fields,
                             const QByteArray& settings = "[]",
                             const QByteArray& rest = R"("athlete_checks":[],"assessments":[])") {
        // For example, backup(sheetRow("a"), "") gives format 1 with one sheet, no fields, empty
        // checks and assessments, and settings [].
        return R"({"format":1,"athlete_sheets":[)" + sheets + R"(],"athlete_fields":[)" + fields + "]," +
               rest + R"(,"settings":)" + settings + "}";
    }

    static QByteArray sheetRow(const char* id, const char* authorFirst = "Luca",
                               const char* authorLast = "Verdi") {
        // A fixed time, no photo and is_imported 0. The values go into the JSON unescaped, so they
        // must not contain quotes or backslashes.
        return QStringLiteral(
                   R"({"id":"%1","created_at":"2025-01-01T10:00:00.000","updated_at":"2025-01-01T10:00:00.000","photo":null,"author_first_name":"%2","author_last_name":"%3","is_imported":0})")
            .arg(QString::fromLatin1(id), QString::fromLatin1(authorFirst), QString::fromLatin1(authorLast))
            .toUtf8();
    }

    // Two field rows, surname and sheet date, for one sheet; a caller can join several with commas
    // in the fields argument.
    static QByteArray fieldRows(const char* id, const char* surname, const char* date) {
        return QStringLiteral(
                   R"({"athlete_id":"%1","field_key":"cognome","value":"%2"},{"athlete_id":"%1","field_key":"dataScheda","value":"%3"})")
            .arg(QString::fromLatin1(id), QString::fromLatin1(surname), QString::fromLatin1(date))
            .toUtf8();
    }

    SqliteFile file;
    ZavBackupCodec codec;
    DatabaseBackupService service;
    AthleteRepository repository;
};

} // namespace deduvere::test
