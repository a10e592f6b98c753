#pragma once

#include "core/platform/registered_service.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace deduvere {

struct FileFilter {
    QString name;
    QStringList patterns;
};

// The image kinds a logo or a photo may be picked from.
FileFilter imageFileFilter();

// Lets the user pick an image file: its bytes, or none when cancelled or when the dialogs cannot
// be reached (picking a photo or a logo then simply changes nothing).
QCoro::Task<std::optional<QByteArray>> pickImageFile();

// The desktop's open-file and save-file dialogs. Neither is modal: the window stays usable.
class FileDialogService : public RegisteredService<FileDialogService> {
public:
    virtual ~FileDialogService() = default;

    // The whole contents of the one file chosen, or none when the user cancels. An empty title
    // shows the dialog's own.
    virtual QCoro::Task<std::optional<QByteArray>> openFile(QString title, FileFilter filter) = 0;

    // Writes bytes to the file chosen (replacing it whole, never leaving half a file) and yields
    // its path, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                                         QByteArray bytes) = 0;

    // The path of the one file chosen to open, or none when the user cancels; nothing is read.
    virtual QCoro::Task<std::optional<QString>> choosePathToOpen(QString title, FileFilter filter) = 0;

    // The path chosen to save to, or none when the user cancels; nothing is written.
    virtual QCoro::Task<std::optional<QString>> choosePathToSave(QString title, QString proposedName) = 0;

    // The path of the folder chosen, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title) = 0;

    static QString unavailableText();
};

} // namespace deduvere
