/*
 * Converts the organization name and the logo to settings text and back. BrandingStore loads and
 * saves the pair through two TypedSetting members, each under its own key. The organization is
 * trimmed when written and read back as stored. The logo goes through Base64, and an empty or
 * missing value means no logo.
 */
#include "core/storage/settings/branding_store.h"

#include "core/errors.h"
#include "core/storage/settings/settings_keys.h"

using namespace Qt::StringLiterals;

namespace deduvere {

const QString& OrganizationText::key() { return settingsKeys::brandingOrganization; }

// A key never written reads as an empty name, so title() gives the bare title.
QString OrganizationText::fromText(const std::optional<QString>& stored) { return stored.value_or(QString()); }

QString OrganizationText::toText(const QString& organization) { return organization.trimmed(); }

const QString& LogoText::key() { return settingsKeys::brandingLogo; }

std::optional<QByteArray> LogoText::fromText(const std::optional<QString>& stored) {
    // An empty text is what toText writes for no logo, so it has to read back as none.
    if (!stored || stored->isEmpty())
        return std::nullopt;
    // Abort mode makes any character outside Base64 fail instead of being skipped, so a damaged
    // value throws rather than giving partial bytes.
    auto decoded = QByteArray::fromBase64Encoding(stored->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw FormatError(u"Logo memorizzato non valido"_s);
    return std::move(*decoded);
}

QString LogoText::toText(const std::optional<QByteArray>& logo) {
    return logo ? QString::fromLatin1(logo->toBase64()) : QString();
}

// The logo is read first, so a logo that fails to decode throws before the organization is read.
QCoro::Task<BrandingSettings> BrandingStore::load() {
    std::optional<QByteArray> logo = co_await logo_.load();
    QString organization = co_await organization_.load();
    co_return BrandingSettings(std::move(organization), std::move(logo));
}

QCoro::Task<void> BrandingStore::save(BrandingSettings settings) {
    // Each write awaits the one before, organization first.
    co_await organization_.save(settings.organization());
    co_await logo_.save(settings.logoBytes());
}

} // namespace deduvere
