/*
 * Edits the organization name and the logo through dialogs and reports each change through
 * onChanged_.
 */
#include "ui/home/branding_actions.h"

#include "ui/dialogs/organization_dialog.h"
#include "ui/platform/file_dialog_service.h"

namespace deduvere {

BrandingActions::BrandingActions(QWidget* screen, BrandingSettings branding,
                                 std::function<void(BrandingSettings)> onChanged)
    : QObject(screen)
    , screen_(screen)
    , branding_(std::move(branding))
    , onChanged_(std::move(onChanged)) {}

QCoro::Task<void> BrandingActions::editOrganization() {
    QPointer<BrandingActions> self = this;
    const QString draft = branding_.organization();
    // The dialog opens on the current name.
    const std::optional<QString> organization = co_await OrganizationDialog::ask(screen_, draft);
    if (!self || !organization)
        co_return;
    // The trimmed name is passed on; branding_ is not changed here, only by a later setBranding.
    onChanged_(branding_.copyWith(organization->trimmed()));
}

QCoro::Task<void> BrandingActions::pickLogo() {
    QPointer<BrandingActions> self = this;
    const std::optional<QByteArray> bytes = co_await pickImageFile();
    // A cancelled dialog, an empty file, or this object gone leaves the logo as it was.
    if (!self || !bytes || bytes->isEmpty())
        co_return;
    // The branding in force now, not when the dialog opened, so earlier changes are kept.
    onChanged_(branding_.copyWith(std::nullopt, *bytes));
}

} // namespace deduvere
