#pragma once

#include "core/platform/portal_file_chooser.h"
#include "ui/platform/file_dialog_service.h"

#include <optional>

class QFileDialog;

namespace deduvere {

// The desktop's file dialogs: the XDG portal's file chooser, or Qt's own dialog (not modal)
// when no portal answers on the bus, also when a portal that answered before has gone.
class DesktopFileDialogs : public FileDialogService {
public:
    explicit DesktopFileDialogs(QDBusConnection bus = QDBusConnection::sessionBus());

    QCoro::Task<std::optional<QString>> choosePathToOpen(QString title, FileFilter filter) override;
    QCoro::Task<std::optional<QString>> choosePathToSave(QString title, QString proposedName) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override;

private:
    bool usePortal();
    // proposedName: a save dialog proposing that name; otherwise an open dialog with the filter.
    QCoro::Task<std::optional<QString>> choose(QString title, std::optional<FileFilter> filter,
                                               std::optional<QString> proposedName);
    QCoro::Task<std::optional<QString>> chooseWithQtDialog(QString title, std::optional<FileFilter> filter,
                                                           std::optional<QString> proposedName);
    // Waits for the Qt dialog, shown not modal, and yields its first selection.
    QCoro::Task<std::optional<QString>> selectedBy(QFileDialog* dialog);

    PortalFileChooser portal_;
    std::optional<bool> portalAvailable_;
};

} // namespace deduvere
