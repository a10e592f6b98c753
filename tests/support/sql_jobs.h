#pragma once

#include "core/storage/database.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace deduvere::test {

// One statement as one job on the connection's worker: what a test sets up or breaks through
// the program's own connection.
inline QCoro::Task<void> executeSql(Database& database, QString sql) {
    return database.run([sql = std::move(sql)](SqlSession& session) { session.execute(sql); });
}

inline QCoro::Task<SqlRows> querySql(Database& database, QString sql) {
    return database.run([sql = std::move(sql)](SqlSession& session) { return session.rawQuery(sql); });
}

} // namespace deduvere::test
