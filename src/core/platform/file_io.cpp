/*
 * Reads and writes whole files on another thread through runOffThread, turning each failure of the
 * file layer into a StorageError that carries Qt's message.
 */
#include "core/platform/file_io.h"

#include "core/errors.h"
#include "core/platform/async/off_thread.h"

#include <QFile>
#include <QSaveFile>

namespace deduvere {

QCoro::Task<QByteArray> readWholeFile(QString path) {
    auto read = [path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw StorageError(file.errorString());
        QByteArray contents = file.readAll();
        // readAll signals no failure itself, so the device's error is checked afterwards;
        // otherwise a failed read could pass as shorter contents.
        if (file.error() != QFileDevice::NoError)
            throw StorageError(file.errorString());
        return contents;
    };
    return runOffThread(std::move(read));
}

QCoro::Task<void> writeFileAtomically(QString path, QByteArray bytes) {
    auto write = [path, bytes] {
        QSaveFile file(path);
        // The conditions run in order, so commit is reached only after every byte was written; a
        // QSaveFile left uncommitted discards its temporary file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw StorageError(file.errorString());
    };
    return runOffThread(std::move(write));
}

} // namespace deduvere
