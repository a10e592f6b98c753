/*
 * Opens an image file through the registered FileDialogService and holds the Italian text shown
 * while no dialog service is registered.
 */
#include "core/platform/file_dialog_service.h"

using namespace Qt::StringLiterals;

namespace deduvere {

FileFilter imageFileFilter() {
    return {u"Image"_s, {u"*.bmp"_s, u"*.gif"_s, u"*.jpeg"_s, u"*.jpg"_s, u"*.png"_s, u"*.webp"_s}};
}

QCoro::Task<std::optional<QByteArray>> pickImageFile() {
    try {
        const QString noTitle;
        FileFilter images = imageFileFilter();
        co_return co_await FileDialogService::instance().openFile(noTitle, std::move(images));
    } catch (const std::exception&) {
        // An exception from the service lookup or from the dialog ends here, so the caller treats
        // it like a cancel.
        co_return std::nullopt;
    }
}

QString FileDialogService::unavailableText() { return u"Nessun servizio per le finestre dei file"_s; }

} // namespace deduvere
