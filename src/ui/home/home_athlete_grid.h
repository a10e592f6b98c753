#pragma once

#include "core/analysis/reassessment.h"
#include "core/sheet/sheet_summary.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace deduvere {

class AthleteCardView;
class HomeEmptyState;

// Orders two sheets by surname, then name: trimmed, lower-cased, compared code unit by code unit.
int compareAthletesBySurname(const SheetSummary& a, const SheetSummary& b);

// Sheets grouped by athlete in list order, the groups sorted by surname.
std::vector<SummaryList> athleteGroups(const SummaryList& sheets);
// The groups whose athlete's name holds the search text, in their order.
std::vector<SummaryList> matchingAthletes(const std::vector<SummaryList>& groups, const QString& query);
// Sheets grouped by athlete in list order, filtered by a search text and sorted by surname.
std::vector<SummaryList> visibleAthletes(const SummaryList& sheets, const QString& query);

struct HomeGridActions {
    std::function<void()> onNewSheet;
    std::function<void(const SummaryList&)> onOpenAthlete;
    std::function<void(const SummaryList&)> onDeleteSheets;
    std::function<void()> onImportDatabase;
    std::function<void()> onUndoImport;
    std::function<void()> onExportDatabase;
    std::function<void()> onExportCsv;
};

// Which athletes the chips above the cards let through.
enum class ReassessmentFilter { All, Overdue, DueSoon };

// The home screen's toolbar (search, backup import and export, CSV export, new sheet) and the
// reassessment chips over the athlete cards.
class HomeAthleteGrid : public QWidget {
    Q_OBJECT

public:
    HomeAthleteGrid(HomeGridActions actions, QWidget* parent = nullptr);

    // Shows these sheets; the search text and the chosen chip are kept.
    void setSheets(const SummaryList& sheets);
    void setReassessmentRule(const ReassessmentRule& rule);
    // Whether the toolbar offers to undo the last import.
    void setImportUndoable(bool undoable);
    const QString& query() const { return query_; }
    AthleteCardView* cardView() const { return cards_; }
    // See AthleteCardView::focusCardOf.
    void focusCardOf(const QStringList& sheetIds);

signals:
    // A new day began while the grid was shown; its cards and counts already follow it.
    void dayChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshSearchIcon();
    // States and counts for today; at the next midnight once more.
    void reassess();
    QPushButton* makeChip(ReassessmentFilter filter, QWidget* parent);

    HomeGridActions actions_;
    // Grouped and sorted when the sheets change, not on every keystroke.
    std::vector<SummaryList> groups_;
    // One per group, in the same order.
    std::vector<Reassessment> due_;
    ReassessmentRule rule_;
    ReassessmentFilter filter_ = ReassessmentFilter::All;
    QString query_;
    QLineEdit* search_;
    QAction* searchIcon_;
    QPushButton* undoImport_;
    QStackedWidget* body_;
    AthleteCardView* cards_;
    HomeEmptyState* empty_;
    QPushButton* allChip_;
    QPushButton* overdueChip_;
    QPushButton* dueSoonChip_;
    QTimer* midnight_;
};

} // namespace deduvere
