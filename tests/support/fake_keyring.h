#pragma once

#include "core/platform/keyring.h"

#include <map>

namespace deduvere::test {

// A keyring in memory: available or not, and failing every call with failure when it is set.
class FakeKeyring : public Keyring {
public:
    bool available = true;
    std::optional<QString> failure;
    std::map<QString, QByteArray> kept;

    QCoro::Task<bool> isAvailable() override { co_return available; }

    QCoro::Task<std::optional<SecretBytes>> read(QString name) override {
        check();
        const auto found = kept.find(name);
        if (found == kept.end())
            co_return std::nullopt;
        co_return SecretBytes(found->second);
    }

    QCoro::Task<void> write(QString name, SecretBytes secret) override {
        check();
        kept[name] = secret.view().toByteArray();
        co_return;
    }

    QCoro::Task<void> remove(QString name) override {
        check();
        kept.erase(name);
        co_return;
    }

private:
    void check() const {
        if (failure)
            throw AppError(*failure);
    }
};

// Registers a fresh fake as the program's keyring and returns it.
inline FakeKeyring& installFakeKeyring() {
    auto fake = std::make_unique<FakeKeyring>();
    FakeKeyring& reference = *fake;
    Keyring::setInstance(std::move(fake));
    return reference;
}

} // namespace deduvere::test
