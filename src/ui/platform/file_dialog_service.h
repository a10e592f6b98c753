#pragma once

#include "core/platform/portal_file_chooser.h"
#include "core/platform/registered_service.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace deduvere {

// The image kinds a logo or a photo may be picked from.
FileFilter imageFileFilter();

// Lets the user pick an image file: its bytes, or none when cancelled, when the dialogs cannot be
// reached or the file cannot be read (picking a photo or a logo then simply changes nothing).
QCoro::Task<std::optional<QByteArray>> pickImageFile();

// The desktop's open-file, save-file and folder dialogs. They yield a path and touch no file;
// none is modal: the window stays usable.
class FileDialogService : public RegisteredService<FileDialogService> {
public:
    virtual ~FileDialogService() = default;

    // The path of the one file chosen to open, or none when the user cancels. An empty title
    // shows the dialog's own.
    virtual QCoro::Task<std::optional<QString>> choosePathToOpen(QString title, FileFilter filter) = 0;

    // The path chosen to save to, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> choosePathToSave(QString title, QString proposedName) = 0;

    // The path of the folder chosen, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title) = 0;

    static QString unavailableText();
};

} // namespace deduvere
