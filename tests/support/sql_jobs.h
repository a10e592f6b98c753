#pragma once

#include "core/storage/app_database.h"
#include "core/storage/database.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantList>

namespace deduvere::test {

// The program's connection once a job has run on it, so that its file is open (made or upgraded)
// for what the test reads or writes beside it; fails as that job would.
inline QCoro::Task<std::shared_ptr<Database>> openedConnection() {
    std::shared_ptr<Database> database = co_await AppDatabase::instance().connection();
    auto nothing = [](SqlSession&) {};
    co_await database->run(std::move(nothing));
    co_return database;
}

// One statement as one job on the connection's worker: what a test sets up or breaks through
// the program's own connection.
inline QCoro::Task<void> executeSql(Database& database, QString sql) {
    return database.run([sql = std::move(sql)](SqlSession& session) { session.execute(sql); });
}

// Each row's values in the order of the statement's columns.
inline QCoro::Task<QList<QVariantList>> querySql(Database& database, QString sql) {
    return database.run([sql = std::move(sql)](SqlSession& session) {
        QList<QVariantList> rows;
        session.forEachRow(sql, {}, [&](const SqlCursor& row) {
            QVariantList values;
            for (int column = 0; column < row.columnCount(); ++column)
                values << row.value(column);
            rows << values;
        });
        return rows;
    });
}

} // namespace deduvere::test
