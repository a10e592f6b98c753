#pragma once

#include "database/database.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace deduvere {

// Holds the program's one connection to deduvere.sqlite, opened by the first request.
class AppDatabase {
public:
    static AppDatabase& instance();

    // The open connection; the first call opens (creating or upgrading) the file. A failed
    // opening holds nothing, so the next call tries again.
    QCoro::Task<std::shared_ptr<Database>> connection();

    // Waits for the jobs already issued on an open connection; nothing when none is open.
    void waitForIssuedJobs();

private:
    AppDatabase() = default;

    std::shared_ptr<Database> database_;
};

} // namespace deduvere
