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

    // Every row of every table, each value as its type and its bytes in hex, in row id order: equal
    // only when the rows are byte for byte the same. Rows of the sheets in leftOut are left out.
    QStringList exactRows(const QStringList& leftOut = {}) {
        QStringList quoted;
        for (const QString& id : leftOut)
            quoted << QLatin1Char('\'') + QString(id).replace(QLatin1Char('\''), QStringLiteral("''")) +
                          QLatin1Char('\'');
        QStringList result;
        // Settings are left out: the program writes some of its own after start (the daily check's time).
        for (const QString& table : rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                                        "AND name NOT LIKE 'sqlite%' AND name <> 'settings' "
                                                        "ORDER BY name"))) {
            const QStringList columns =
                rows(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
            QStringList values;
            for (const QString& column : columns)
                values << QStringLiteral("typeof(\"%1\") || ':' || hex(\"%1\")").arg(column);
            QString sheetColumn =
                table == QStringLiteral("athlete_sheets") ? QStringLiteral("id") : QString();
            if (columns.contains(QStringLiteral("athlete_id")))
                sheetColumn = QStringLiteral("athlete_id");
            const QString where =
                sheetColumn.isEmpty() || quoted.isEmpty()
                    ? QString()
                    : QStringLiteral(" WHERE %1 NOT IN (%2)").arg(sheetColumn, quoted.join(QLatin1Char(',')));
            result << rows(QStringLiteral("SELECT '%1', rowid, %2 FROM %1%3 ORDER BY rowid")
                               .arg(table, values.join(QStringLiteral(", ")), where));
        }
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
