#include "core/platform/file_io.h"

#include "core/errors.h"
#include "core/platform/async/off_thread.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

namespace deduvere {

QCoro::Task<QByteArray> readWholeFile(QString path) {
    auto contents = std::make_shared<QByteArray>();
    std::function<void()> read = [path, contents] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw StorageError(file.errorString());
        *contents = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw StorageError(file.errorString());
    };
    co_await runOffThread(std::move(read));
    co_return std::move(*contents);
}

QCoro::Task<void> writeFileAtomically(QString path, QByteArray bytes) {
    std::function<void()> write = [path, bytes] {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw StorageError(file.errorString());
    };
    co_await runOffThread(std::move(write));
}

} // namespace deduvere
