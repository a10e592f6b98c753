#pragma once

#include "core/platform/registered_service.h"
#include "core/platform/secret_bytes.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <optional>

namespace deduvere {

// Secrets of the program kept by the desktop, under names of its own. A failure of the keyring
// is an AppError with an Italian message.
class Keyring : public RegisteredService<Keyring> {
public:
    virtual ~Keyring() = default;

    // Whether a keyring answers (or can be started) on the bus.
    virtual QCoro::Task<bool> isAvailable() = 0;
    // None when nothing is kept under the name.
    virtual QCoro::Task<std::optional<SecretBytes>> read(QString name) = 0;
    virtual QCoro::Task<void> write(QString name, SecretBytes secret) = 0;
    // Nothing kept under the name is no failure.
    virtual QCoro::Task<void> remove(QString name) = 0;

    static QString unavailableText();
};

// The Secret Service on the session bus (GNOME Keyring, KWallet), through QtKeychain.
class SecretServiceKeyring : public Keyring {
public:
    explicit SecretServiceKeyring(QDBusConnection bus = QDBusConnection::sessionBus());

    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<std::optional<SecretBytes>> read(QString name) override;
    QCoro::Task<void> write(QString name, SecretBytes secret) override;
    QCoro::Task<void> remove(QString name) override;

private:
    QDBusConnection bus_;
};

} // namespace deduvere
