#pragma once

#include "core/storage/settings/branding_settings.h"
#include "core/storage/settings/typed_setting.h"

#include <QCoro/QCoroTask>

namespace deduvere {

// The organization name, stored trimmed.
struct OrganizationText {
    using Value = QString;
    static const QString& key();
    static QString fromText(const std::optional<QString>& stored);
    static QString toText(const QString& organization);
};

// The logo as Base64 text, "" without one; text that is not Base64 fails to load.
struct LogoText {
    using Value = std::optional<QByteArray>;
    static const QString& key();
    static std::optional<QByteArray> fromText(const std::optional<QString>& stored);
    static QString toText(const std::optional<QByteArray>& logo);
};

// The organization name and logo, kept in the settings.
class BrandingStore {
public:
    QCoro::Task<BrandingSettings> load();
    // Two writes: the organization, then the logo.
    QCoro::Task<void> save(BrandingSettings settings);

private:
    TypedSetting<OrganizationText> organization_;
    TypedSetting<LogoText> logo_;
};

} // namespace deduvere
