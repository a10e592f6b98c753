/*
 * Builds changed copies of the branding values, and the window title from the organization name.
 */
#include "core/storage/settings/branding_settings.h"

using namespace Qt::StringLiterals;

namespace deduvere {

BrandingSettings BrandingSettings::copyWith(std::optional<QString> organization,
                                            std::optional<QByteArray> logoBytes) const {
    // Example: copyWith(std::nullopt, bytes) keeps organization_ and takes bytes; leaving both out
    // gives an equal copy.
    return BrandingSettings(organization ? std::move(*organization) : organization_,
                            logoBytes ? std::move(logoBytes) : logoBytes_);
}

QString BrandingSettings::title() const {
    const QString name = organization_.trimmed();
    // The name is trimmed here too, so "  Club " gives "Deduvere - Club" and a name of only spaces
    // gives "Deduvere".
    return name.isEmpty() ? u"Deduvere"_s : u"Deduvere - "_s + name;
}

} // namespace deduvere
