#include "core/storage/settings/branding_store.h"

#include "core/errors.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {
const QString organizationKey = u"branding_organization"_s;
const QString logoKey = u"branding_logo"_s;
} // namespace

QCoro::Task<BrandingSettings> BrandingStore::load() {
    const auto logoText = co_await settings_.read(logoKey);
    const auto organization = co_await settings_.read(organizationKey);
    std::optional<QByteArray> logo;
    if (logoText && !logoText->isEmpty()) {
        auto decoded = QByteArray::fromBase64Encoding(logoText->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw FormatError(u"Logo memorizzato non valido"_s);
        logo = std::move(*decoded);
    }
    co_return BrandingSettings(organization.value_or(QString()), std::move(logo));
}

QCoro::Task<void> BrandingStore::save(BrandingSettings settings) {
    // Named values only inside co_await: see Database::run.
    const QString organization = settings.organization().trimmed();
    const QString logo = settings.logoBytes() ? QString::fromLatin1(settings.logoBytes()->toBase64()) : QString();
    co_await settings_.write(organizationKey, organization);
    co_await settings_.write(logoKey, logo);
}

} // namespace deduvere
