/*
 * Supplies a process-wide pool with no thread limit and a per-thread context object created on
 * first use in each thread.
 */
#include "core/platform/async/off_thread.h"

#include <limits>

namespace deduvere {

namespace {

class GrowingPool : public QThreadPool {
public:
    GrowingPool() { setMaxThreadCount(std::numeric_limits<int>::max()); }
};

} // namespace

QThreadPool& offThreadPool() {
    static GrowingPool threads;
    return threads;
}

QObject& callingThreadContext() {
    thread_local QObject context;
    return context;
}

} // namespace deduvere
