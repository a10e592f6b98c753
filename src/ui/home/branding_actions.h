#pragma once

#include "core/storage/settings/branding_settings.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace deduvere {

// The organization name and logo, changed from the home screen's title bar.
class BrandingActions : public QObject {
    Q_OBJECT

public:
    BrandingActions(QWidget* screen, BrandingSettings branding,
                    std::function<void(BrandingSettings)> onChanged);

    // The branding in force, handed down after each change.
    const BrandingSettings& branding() const { return branding_; }
    void setBranding(const BrandingSettings& branding) { branding_ = branding; }

    QCoro::Task<void> editOrganization();
    QCoro::Task<void> pickLogo();

private:
    QPointer<QWidget> screen_;
    BrandingSettings branding_;
    std::function<void(BrandingSettings)> onChanged_;
};

} // namespace deduvere
