#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace deduvere {

// The organization name and logo the program carries.
class BrandingSettings {
public:
    BrandingSettings() = default;
    BrandingSettings(QString organization, std::optional<QByteArray> logoBytes)
        : organization_(std::move(organization))
        , logoBytes_(std::move(logoBytes)) {}

    const QString& organization() const { return organization_; }
    const std::optional<QByteArray>& logoBytes() const { return logoBytes_; }

    // A value left out keeps the current one, so a logo can be replaced but not removed here.
    BrandingSettings copyWith(std::optional<QString> organization = std::nullopt,
                              std::optional<QByteArray> logoBytes = std::nullopt) const;

    // The window title: "Deduvere - " and the trimmed organization, or "Deduvere" without one.
    QString title() const;

    friend bool operator==(const BrandingSettings&, const BrandingSettings&) = default;

private:
    QString organization_;
    std::optional<QByteArray> logoBytes_;
};

} // namespace deduvere
