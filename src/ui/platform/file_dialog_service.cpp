/*
 * Holds the image file filter, an image picker built on the registered dialog service, and that
 * service's unavailable text.
 */
#include "ui/platform/file_dialog_service.h"

#include "core/platform/file_io.h"

using namespace Qt::StringLiterals;

namespace deduvere {

FileFilter imageFileFilter() {
    return {u"Image"_s, {u"*.bmp"_s, u"*.gif"_s, u"*.jpeg"_s, u"*.jpg"_s, u"*.png"_s, u"*.webp"_s}};
}

QCoro::Task<std::optional<QByteArray>> pickImageFile() {
    try {
        const QString noTitle;
        FileFilter images = imageFileFilter();
        const std::optional<QString> path =
            co_await FileDialogService::instance().choosePathToOpen(noTitle, std::move(images));
        if (!path)
            co_return std::nullopt;
        co_return co_await readWholeFile(*path);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QString FileDialogService::unavailableText() {
    return u"Nessun servizio per le finestre dei file"_s;
}

} // namespace deduvere
