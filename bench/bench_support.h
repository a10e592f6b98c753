#pragma once

#include <QFile>
#include <QString>
#include <algorithm>
#include <ctime>
#include <vector>

namespace deduvere::bench {

// The value below which the given share of samples lies (0.5 median, 0.99 p99).
inline double percentile(std::vector<double> samples, double share) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

// CPU time used so far by every thread of this process, in milliseconds: under load, a steadier
// figure than the wall clock.
inline double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A line of /proc/self/status ("VmRSS:", "VmHWM:") for this process, in MiB.
inline double residentMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(field);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Peak resident memory of this process so far, or since resetPeakResident, in MiB.
inline double peakResidentMiB() { return residentMiB("VmHWM:"); }

inline void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace deduvere::bench
