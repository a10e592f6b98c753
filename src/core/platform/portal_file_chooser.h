#pragma once

#include "core/errors.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace deduvere {

// The name and patterns of the files a dialog offers.
struct FileFilter {
    QString name;
    QStringList patterns;
};

// The portal is not (or no longer) on the bus: it was never installed, or it stopped.
class PortalUnavailable : public AppError {
public:
    PortalUnavailable();
};

// Client of the XDG desktop portal's FileChooser: asks the desktop for a file and yields its
// local path. Fails with PortalUnavailable when the portal is gone, with the portal's error when a
// call fails, and with a message of its own when the dialog ends abnormally.
class PortalFileChooser {
public:
    explicit PortalFileChooser(QDBusConnection bus = QDBusConnection::sessionBus());

    // Whether a portal answers (or can be started) on the bus.
    bool isAvailable() const;

    QCoro::Task<std::optional<QString>> chooseFileToOpen(QString title, FileFilter filter);
    QCoro::Task<std::optional<QString>> chooseFileToSave(QString title, QString proposedName);
    QCoro::Task<std::optional<QString>> chooseFolder(QString title);

private:
    // Calls method with the options and waits for the Response of its Request object.
    QCoro::Task<std::optional<QString>> request(QString method, QString title, QVariantMap options);

    QDBusConnection bus_;
};

} // namespace deduvere
