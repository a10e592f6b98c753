#pragma once

#include "core/sheet/athlete_sheet.h"
#include "core/storage/settings/branding_settings.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace deduvere {

class NavigationBar;

// The athlete's sheet that a sheet is compared with (its date and scores), or none.
using PreviousSheetLookup = std::function<QCoro::Task<std::shared_ptr<AthleteSheet>>(const AthleteSheet&)>;

// The page on which one sheet is edited, in place, in five sections. Every edit restarts a
// 450 ms timer that saves; closing the page saves at once.
class AthleteFormPage : public QWidget {
    Q_OBJECT

public:
    AthleteFormPage(std::shared_ptr<AthleteSheet> sheet, std::function<void()> onSave, BrandingSettings branding,
                    PreviousSheetLookup previousOf = {}, QWidget* parent = nullptr);
    ~AthleteFormPage() override;

    const std::shared_ptr<AthleteSheet>& sheet() const { return sheet_; }
    void selectSection(int index);
    QWidget* section(int index) const { return sections_[static_cast<size_t>(index)]; }
    const QTimer& saveTimer() const { return saveTimer_; }

    static constexpr int autosaveDelayMs = 450;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The change notification every control calls after writing into the sheet.
    void changed();
    void refreshDerived();
    void chooseNavigation();
    QCoro::Task<void> pickPhoto();
    void removePhoto();

    // athlete_pdf_actions.cpp
    QCoro::Task<void> savePdf();
    QCoro::Task<void> printPdf();
    QCoro::Task<void> runPdfAction(QCoro::Task<void> action, QString label);

    // athlete_compare_actions.cpp
    QCoro::Task<void> loadComparePreference();
    void setCompare(bool on);
    QCoro::Task<void> showComparison();

    std::shared_ptr<AthleteSheet> sheet_;
    std::function<void()> onSave_;
    BrandingSettings branding_;
    std::optional<QByteArray> logoBytes_;
    int selected_ = 0;
    QTimer saveTimer_;
    QLabel* athleteName_;
    NavigationBar* rail_;
    NavigationBar* bottomBar_;
    QScrollArea* scroll_;
    QVBoxLayout* sectionHolder_;
    std::array<QWidget*, 5> sections_{};
    PreviousSheetLookup previousOf_;
    bool compare_ = false;
};

} // namespace deduvere
