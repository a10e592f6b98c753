#pragma once

#include <QByteArray>
#include <QFile>

namespace deduvere::test {

// Bytes this process has handed to write() so far; -1 where the kernel does not tell.
inline qint64 bytesWritten() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

} // namespace deduvere::test
