#pragma once

#include "core/storage/database.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace deduvere {

// Holds a connection to deduvere.sqlite, opened by the first request.
class AppDatabase {
public:
    AppDatabase() = default;
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // The instance in use: the program's one, created on first use, unless a Replacement lives.
    static AppDatabase& instance();

    // The connection, handed out at once: its worker opens (creates or upgrades) the file before
    // the jobs issued on it, so that a start's first reads queue without waiting for the UI
    // thread in between. An opening that fails fails those jobs, and each tries it again.
    QCoro::Task<std::shared_ptr<Database>> connection();

    // Waits for the jobs already issued on an open connection; nothing when none is open.
    void waitForIssuedJobs();

    // Closes the file once the jobs issued before have run, so that it can be moved or replaced;
    // the next connection() opens whatever file is then at the path.
    QCoro::Task<void> close();

    // While it lives, instance() yields a fresh instance of its own, so that each test opens
    // the file below its own working folder; at its end the issued jobs run and it lets go of
    // the connection.
    class Replacement {
    public:
        Replacement();
        ~Replacement();
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

    private:
        std::unique_ptr<AppDatabase> own_;
        AppDatabase* previous_;
    };

private:
    // Kept once closed: its completion context must outlive the close that resumes through it.
    std::shared_ptr<Database> database_;
    bool open_ = false;
};

} // namespace deduvere
