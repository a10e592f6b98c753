#pragma once

#include "core/storage/database.h"

#include <QCoro/QCoroTask>
#include <stop_token>

namespace deduvere {

enum class DatabaseHealth { NotDue, Healthy, Damaged };

// Whether SQLite's quick check finds the file whole, as one job on the connection's worker, so
// that the jobs issued after it wait for it. An error that is no sign of damage (a busy file, a
// failed read) is passed on, and so is a stop: the check then ends at once, so that a closing
// program and the saves behind it do not wait for it.
QCoro::Task<bool> isDatabaseIntact(Database& database, std::stop_token stop = {});

// Checks the program's database once a day: NotDue when a check found it whole earlier today.
// Only a whole file is remembered, so that damage is told at every start until it is repaired.
QCoro::Task<DatabaseHealth> checkHealthOnceADay(std::stop_token stop = {});

} // namespace deduvere
