/*
 * Shows one shared sheet under a title bar and calls the stored save callback when the page is
 * destroyed. The bar holds two stacked labels: the branding title, upper-cased and bold, above the
 * sheet's display name. A stretch below the bar keeps it at the top of the page.
 */
#include "screens/athlete_form_page.h"

#include "widgets/title_bar.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

AthleteFormPage::AthleteFormPage(std::shared_ptr<AthleteSheet> sheet, std::function<void()> onSave,
                                 BrandingSettings branding, QWidget* parent)
    : QWidget(parent)
    , sheet_(std::move(sheet))
    , onSave_(std::move(onSave))
    , branding_(std::move(branding))
    , organization_(new QLabel(this))
    , athlete_(new QLabel(this)) {
    setObjectName(u"athlete-form-page"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new TitleBar(true, this);
    auto* titles = new QVBoxLayout;
    QFont bold = organization_->font();
    bold.setBold(true);
    organization_->setFont(bold);
    organization_->setText(branding_.title().toUpper());
    athlete_->setText(sheet_->displayName());
    titles->addWidget(organization_);
    titles->addWidget(athlete_);
    bar->titleRow()->addLayout(titles);
    column->addWidget(bar);
    column->addStretch();
}

AthleteFormPage::~AthleteFormPage() {
    // An empty callback is skipped, so a page built without one is destroyed without saving
    // anything.
    if (onSave_)
        onSave_();
}

} // namespace deduvere
