#pragma once

#include "models/athlete_sheet.h"
#include "models/branding_settings.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace deduvere {

// The page on which one sheet is edited, in place. Closing it saves once more.
class AthleteFormPage : public QWidget {
    Q_OBJECT

public:
    AthleteFormPage(std::shared_ptr<AthleteSheet> sheet, std::function<void()> onSave, BrandingSettings branding,
                    QWidget* parent = nullptr);
    ~AthleteFormPage() override;

private:
    std::shared_ptr<AthleteSheet> sheet_;
    std::function<void()> onSave_;
    BrandingSettings branding_;
    QLabel* organization_;
    QLabel* athlete_;
};

} // namespace deduvere
