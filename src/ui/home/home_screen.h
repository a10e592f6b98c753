#pragma once

#include "core/analysis/reassessment.h"
#include "core/analysis/reassessment_store.h"
#include "core/sheet/athlete_sheet.h"
#include "core/sheet/sheet_summary.h"
#include "core/storage/athlete_repository.h"
#include "core/storage/settings/branding_settings.h"
#include "core/storage/settings/technician.h"
#include "core/storage/settings/theme_mode.h"
#include "ui/editor/athlete_form_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <unordered_set>

class QLabel;
class QStackedWidget;

namespace deduvere {

class AthleteSheetPicker;
class AutoBackupActions;
class BackupProgressBar;
class BrandingActions;
class DatabaseBackupActions;
class DatabaseHealthActions;
class HomeAthleteGrid;
class PageStack;
class SheetDeletion;
class TechnicianSetup;
class ThemeToggle;

// The main window's content: title bar with theme, logo and organization controls, and the
// athlete grid. Holds the one in-memory list of sheet summaries that the grid and the picker
// show; a sheet is read whole when it is opened, and its summary follows its edits. The actions
// of its toolbar and strips are classes of their own, which it places and tells of changes.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    HomeScreen(PageStack& pages, ThemeMode themeMode, std::function<void(ThemeMode)> onThemeModeChanged,
               BrandingSettings branding, std::function<void(BrandingSettings)> onBrandingChanged,
               QWidget* parent = nullptr);

    // The root hands down the theme and branding in force after each change.
    void setThemeMode(ThemeMode mode);
    void setBranding(const BrandingSettings& branding);

    const SummaryList& summaries() const { return summaries_; }
    bool isLoading() const { return loading_; }

    // Whether a sheet is open in the editor or its last save failed.
    bool hasWorkToSave() const;
    // Saves those sheets once more, as the window closes; the error of a failed save, if any.
    QCoro::Task<std::optional<QString>> saveWorkBeforeClosing();

    // Whether an automatic backup is being written.
    bool isBackingUp() const;
    // Stops the automatic backup being written, if any, and waits until its file is finished or
    // dropped.
    QCoro::Task<void> endAutoBackup();
    // Ends the daily check at once if it runs: the window closes, and its last saves, queued
    // behind the check, must not wait for a whole file to be read.
    void stopHealthCheck();

private:
    // The actions of the toolbar and strips, told of the screen through their hooks.
    void makeActions();
    void rebuild();
    // The reads a start needs, issued together, so that the database goes from one to the next
    // while the window is built and shown.
    struct StartReads {
        QCoro::Task<std::optional<Technician>> technician;
        QCoro::Task<ReassessmentRule> rule;
        QCoro::Task<LoadedSummaries> summaries;
    };
    StartReads startReading();
    // The technician settled, the sheets shown, the legacy sheets attributed, the file checked.
    QCoro::Task<void> initialize(StartReads reads);
    QCoro::Task<void> load();
    // The lists read again after the file changed under them, the focus then on the grid.
    QCoro::Task<void> reloadIntoGrid();
    // The keyboard focus on the card holding one of these sheets, or the nearest, when the grid shows.
    void focusCardOf(const SummaryList& sheets);
    // Shows the sheets read under the rule; those holding a score that cannot be read leave the
    // list once a pass over every score, made while the grid is built, has found them.
    QCoro::Task<void> showSheets(QCoro::Task<ReassessmentRule> ruleRead,
                                 QCoro::Task<LoadedSummaries> summariesRead);
    // Then tells how many sheets were left in the file, and writes a due automatic backup.
    QCoro::Task<void> leaveOutUnreadableScores(QCoro::Task<std::unordered_set<QString>> badScoresRead,
                                               int unreadableTimes);
    QCoro::Task<void> newSheet();
    QCoro::Task<void> newSheetFor(std::shared_ptr<SheetSummary> base);
    QCoro::Task<void> saveAndOpen(std::shared_ptr<AthleteSheet> sheet);
    AthleteSheetPicker* makePicker(const SummaryList& group);
    QCoro::Task<void> openAthlete(SummaryList group);
    QCoro::Task<void> showTrend(SummaryList group);
    // The sheet whole: the one in memory when its last save failed, else read from the file.
    QCoro::Task<std::shared_ptr<AthleteSheet>> wholeSheet(std::shared_ptr<SheetSummary> summary);
    QCoro::Task<void> openSummary(std::shared_ptr<SheetSummary> summary);
    QCoro::Task<void> openSheet(std::shared_ptr<AthleteSheet> sheet);
    PreviousSheetLookup previousSheetLookup();
    // The summary of the sheet shows it as it is now.
    void refreshSummary(const AthleteSheet& sheet);
    // Whether the sheet with this id is open in the editor.
    bool isOpen(const QString& id) const;
    // Stores the sheet; a failure is shown and the sheet kept as unsaved.
    QCoro::Task<bool> saveSheet(std::shared_ptr<AthleteSheet> sheet);
    QCoro::Task<void> editReassessment();
    QCoro::Task<void> exportCsv();
    void showInitializationError(const QString& message);
    void showLoadFailure(const std::exception& error);

    PageStack& pages_;
    ThemeMode themeMode_;
    std::function<void(ThemeMode)> onThemeModeChanged_;

    AthleteRepository repository_;
    ReassessmentStore reassessmentStore_;
    ReassessmentRule reassessmentRule_;
    SummaryList summaries_;
    bool loading_ = true;
    std::set<std::shared_ptr<AthleteSheet>> editing_;
    std::set<std::shared_ptr<AthleteSheet>> unsaved_;

    QLabel* title_;
    QWidget* titleBar_;
    ThemeToggle* themeToggle_;
    QStackedWidget* body_;
    QWidget* loadingPage_;
    HomeAthleteGrid* grid_;
    QWidget* errorPage_;
    QLabel* errorText_;
    BackupProgressBar* backupProgress_;
    QPointer<AthleteSheetPicker> picker_;
    TechnicianSetup* technician_;
    BrandingActions* brandingActions_;
    DatabaseBackupActions* backupActions_ = nullptr;
    AutoBackupActions* autoBackup_ = nullptr;
    DatabaseHealthActions* health_ = nullptr;
    SheetDeletion* deletion_ = nullptr;
};

} // namespace deduvere
