// The organization name and logo, changed from the home screen's title bar.

#include "core/platform/file_dialog_service.h"
#include "ui/dialogs/organization_dialog.h"
#include "ui/home/home_screen.h"

namespace deduvere {

QCoro::Task<void> HomeScreen::editOrganization() {
    QPointer<HomeScreen> self = this;
    const QString draft = branding_.organization();
    const std::optional<QString> organization = co_await OrganizationDialog::ask(this, draft);
    if (!self || !organization)
        co_return;
    onBrandingChanged_(branding_.copyWith(organization->trimmed()));
}

QCoro::Task<void> HomeScreen::pickLogo() {
    QPointer<HomeScreen> self = this;
    const std::optional<QByteArray> bytes = co_await pickImageFile();
    if (!self || !bytes || bytes->isEmpty())
        co_return;
    // The branding in force now, not when the dialog opened, so earlier changes are kept.
    onBrandingChanged_(branding_.copyWith(std::nullopt, *bytes));
}

} // namespace deduvere
