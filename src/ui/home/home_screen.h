#pragma once

#include "core/analysis/reassessment.h"
#include "core/backup/database_backup_service.h"
#include "core/sheet/athlete_sheet.h"
#include "core/sheet/sheet_summary.h"
#include "core/storage/athlete_repository.h"
#include "core/storage/settings/auto_backup_store.h"
#include "core/storage/settings/branding_settings.h"
#include "core/storage/settings/reassessment_store.h"
#include "core/storage/settings/technician.h"
#include "core/storage/settings/technician_repository.h"
#include "core/storage/settings/theme_mode.h"
#include "ui/editor/athlete_form_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <unordered_set>
#include <stop_token>

class QLabel;
class QProgressBar;
class QStackedWidget;

namespace deduvere {

class AthleteSheetPicker;
class HomeAthleteGrid;
class ThemeToggle;
class PageStack;
class NoticeStrip;

// The main window's content: title bar with theme, logo and organization controls, and the
// athlete grid. Holds the one in-memory list of sheet summaries that the grid and the picker
// show; a sheet is read whole when it is opened, and its summary follows its edits.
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
    bool isBackingUp() const { return autoBackupStop_.has_value(); }
    // Stops the automatic backup being written, if any, and waits until its file is finished or
    // dropped.
    QCoro::Task<void> endAutoBackup();
    // Ends the daily check at once if it runs: the window closes, and its last saves, queued
    // behind the check, must not wait for a whole file to be read.
    void stopHealthCheck() { healthCheckStop_.request_stop(); }

signals:
    void autoBackupEnded();

private:
    // home_screen.cpp
    void rebuild();
    // The reads a start needs, issued together, so that the database goes from one to the next
    // while the window is built and shown.
    struct StartReads {
        QCoro::Task<std::optional<Technician>> technician;
        QCoro::Task<ReassessmentRule> rule;
        QCoro::Task<LoadedSummaries> summaries;
    };
    StartReads startReading();
    QCoro::Task<void> load();
    // Shows the sheets read under the rule; those holding a score that cannot be read leave the
    // list once a pass over every score, made while the grid is built, has found them.
    QCoro::Task<void> showSheets(QCoro::Task<ReassessmentRule> ruleRead, QCoro::Task<LoadedSummaries> summariesRead);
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
    QCoro::Task<void> deleteSheets(SummaryList sheets);
    // Puts the sheets of the last deletion back in the file and where they stood in before.
    QCoro::Task<void> undoDeletion(SummaryList sheets, SummaryList before, int offer);
    // Lets go of the rows that deletion kept, unless a newer deletion keeps its own.
    void endDeletionOffer(int offer);
    // The summary of the sheet shows it as it is now.
    void refreshSummary(const AthleteSheet& sheet);
    void showReadFailure(const QString& failure);
    // Stores the sheet; a failure is shown and the sheet kept as unsaved.
    QCoro::Task<bool> saveSheet(std::shared_ptr<AthleteSheet> sheet);
    void restore(const std::shared_ptr<SheetSummary>& sheet, const SummaryList& before);
    void showInitializationError(const QString& message);
    void showLoadFailure(const std::exception& error);

    // home_technician_actions.cpp
    QCoro::Task<void> initialize(StartReads reads);

    // home_database_actions.cpp
    QCoro::Task<void> exportDatabase();
    QCoro::Task<void> importDatabase();
    // Offers to remove the sheets an import added, by their ids.
    void offerImportUndo(const QStringList& added);
    QCoro::Task<void> undoImport();
    // Hides the progress and shows a failure; true when there was none.
    bool endBackupAction(const QString& failure);
    ProgressReport showBackupProgress(QString what);

    // home_csv_actions.cpp
    QCoro::Task<void> exportCsv();

    // home_branding_actions.cpp
    QCoro::Task<void> editOrganization();
    QCoro::Task<void> pickLogo();

    // home_reassessment_actions.cpp
    QCoro::Task<void> editReassessment();

    // home_auto_backup_actions.cpp
    QCoro::Task<void> editAutoBackup();
    // Writes the automatic backup when one is due; the reminder follows.
    QCoro::Task<void> runAutoBackup();
    QCoro::Task<void> noteBackupWritten();
    void refreshReminder();

    // home_health_actions.cpp
    QCoro::Task<void> checkHealth();
    QCoro::Task<void> restoreFromBackup();

    // How long a message offers to undo a deletion or an import.
    static constexpr std::chrono::seconds undoOfferDuration{10};

    PageStack& pages_;
    ThemeMode themeMode_;
    std::function<void(ThemeMode)> onThemeModeChanged_;
    BrandingSettings branding_;
    std::function<void(BrandingSettings)> onBrandingChanged_;

    AthleteRepository repository_;
    DatabaseBackupService backupService_;
    TechnicianRepository technicianRepository_;
    ReassessmentStore reassessmentStore_;
    ReassessmentRule reassessmentRule_;
    std::optional<Technician> technician_;
    SummaryList summaries_;
    bool loading_ = true;
    std::set<std::shared_ptr<AthleteSheet>> editing_;
    std::set<std::shared_ptr<AthleteSheet>> unsaved_;
    // The sheets the last import added, while their removal is offered.
    QStringList importedSheets_;
    // Numbers the deletions, so that an undo offer knows whether a newer one took its place.
    int deletionOffer_ = 0;

    QLabel* title_;
    QWidget* titleBar_;
    QPointer<QWidget> damageStrip_;
    ThemeToggle* themeToggle_;
    QStackedWidget* body_;
    QWidget* loadingPage_;
    HomeAthleteGrid* grid_;
    QWidget* errorPage_;
    QLabel* errorText_;
    QProgressBar* backupProgress_;
    QPointer<AthleteSheetPicker> picker_;
    AutoBackupStore autoBackupStore_;
    std::optional<Timestamp> lastBackup_;
    bool lastBackupRead_ = false;
    std::optional<std::stop_source> autoBackupStop_;
    std::stop_source healthCheckStop_;
    NoticeStrip* reminder_;
};

} // namespace deduvere
