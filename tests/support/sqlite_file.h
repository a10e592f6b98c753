#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <stdexcept>

namespace deduvere::test {

// The program's database file below the current working directory.
inline QString databaseFilePath() { return QDir::current().absoluteFilePath(QStringLiteral("databases/deduvere.sqlite")); }

// Direct, synchronous access to a SQLite file, to prepare and inspect what the program stores.
class SqliteFile {
public:
    explicit SqliteFile(const QString& path = databaseFilePath()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (sqlite3_open(path.toUtf8().constData(), &handle_) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle_));
        // The program writes on its own once its grid shows (the daily check): wait for it.
        sqlite3_busy_timeout(handle_, 5000);
    }
    ~SqliteFile() { sqlite3_close(handle_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void exec(const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    // The rows of a query, each column as text ("NULL" for null), joined by "|" per row.
    QStringList rows(const QString& sql) {
        QStringList result;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle_));
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                columns << (sqlite3_column_type(statement, i) == SQLITE_NULL
                                ? QStringLiteral("NULL")
                                : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            result << columns.join(QLatin1Char('|'));
        }
        sqlite3_finalize(statement);
        return result;
    }

    // Every row of the five tables a backup carries, to tell whether anything changed.
    QStringList allDataRows() {
        QStringList result;
        for (const char* table : {"athlete_sheets", "athlete_fields", "athlete_checks", "assessments", "settings"})
            result << rows(QStringLiteral("SELECT '%1', * FROM %1 ORDER BY 2, 3").arg(QString::fromLatin1(table)));
        return result;
    }

    QString scalar(const QString& sql) {
        const QStringList result = rows(sql);
        return result.isEmpty() ? QString() : result.front();
    }

private:
    sqlite3* handle_ = nullptr;
};

} // namespace deduvere::test
