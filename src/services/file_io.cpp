/*
 * Reads a whole file, or writes one atomically, on a thread started for each call, so the caller's
 * thread is not blocked during disk work. Failures become a StorageError carrying Qt's error text
 * and are rethrown to the awaiting coroutine.
 */
#include "services/file_io.h"

#include "models/errors.h"

#include <QCoro/QCoroThread>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <memory>

namespace deduvere {

namespace {

// Runs work on a thread of its own and waits for it without blocking the caller's thread.
QCoro::Task<void> runOffThread(std::function<void()> work) {
    // The worker's exception is stored in shared state and rethrown after the thread has finished.
    auto error = std::make_shared<std::exception_ptr>();
    std::unique_ptr<QThread> thread(QThread::create([work = std::move(work), error] {
        try {
            work();
        } catch (...) {
            *error = std::current_exception();
        }
    }));
    thread->start();
    co_await qCoro(thread.get()).waitForFinished();
    if (*error)
        std::rethrow_exception(*error);
}

} // namespace

QCoro::Task<QByteArray> readWholeFile(QString path) {
    auto contents = std::make_shared<QByteArray>();
    std::function<void()> read = [path, contents] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw StorageError(file.errorString());
        *contents = file.readAll();
        // readAll returns whatever it got even when reading fails, so the error state is checked
        // afterwards.
        if (file.error() != QFileDevice::NoError)
            throw StorageError(file.errorString());
    };
    co_await runOffThread(std::move(read));
    co_return std::move(*contents);
}

QCoro::Task<void> writeFileAtomically(QString path, QByteArray bytes) {
    std::function<void()> write = [path, bytes] {
        QSaveFile file(path);
        // The checks short-circuit, so commit runs only after a complete write. Without a commit
        // the QSaveFile discards its temporary file and any earlier file at path stays.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw StorageError(file.errorString());
    };
    co_await runOffThread(std::move(write));
}

} // namespace deduvere
