/*
 * Runs the home screen. At start it reads the technician, the reassessment rule and the sheet
 * summaries and shows them in the athlete grid; from there it opens athlete pickers, sheet forms
 * and trend pages on the page stack. summaries_ is the list that the grid, the pickers and the
 * deletion and backup helpers read, and rebuild pushes it back into the grid after each change.
 * Sheets being edited are held in editing_ and sheets whose save failed in unsaved_; both are
 * saved again on close and before a CSV export. Most methods are coroutines that hold a QPointer
 * to the screen and return once it is gone after an await.
 */
#include "ui/home/home_screen.h"

#include "core/analysis/sheet_comparison.h"
#include "core/errors.h"
#include "core/platform/async/action_result.h"
#include "core/sheet/sheet_vocabulary.h"
#include "ui/dialogs/reassessment_dialog.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/backup/auto_backup_actions.h"
#include "ui/home/backup/backup_progress_bar.h"
#include "ui/home/backup/database_backup_actions.h"
#include "ui/home/backup/database_health_actions.h"
#include "ui/home/branding_actions.h"
#include "ui/home/csv_export_action.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_messages.h"
#include "ui/home/sheet_deletion.h"
#include "ui/home/technician_setup.h"
#include "ui/kit/busy_indicator.h"
#include "ui/kit/buttons.h"
#include "ui/kit/notice_strip.h"
#include "ui/kit/page_stack.h"
#include "ui/kit/title_bar.h"
#include "ui/kit/transient_message.h"
#include "ui/theme/theme_toggle.h"
#include "ui/trend/athlete_trend_page.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// An empty sheet dated today and stamped with the technician.
std::shared_ptr<AthleteSheet> newEmptySheet(Timestamp now, const std::optional<Technician>& technician) {
    // Only the sheet date field is filled, with the local date of now in ISO form; with no
    // technician, the author names come from a default Technician.
    FieldMap fields;
    fields.insertOrAssign(sheetkeys::dataScheda, isoDateText(now.localDate()));
    const Technician author = technician.value_or(Technician());
    return std::make_shared<AthleteSheet>(SheetValues{.id = sheetIdFor(now),
                                                      .createdAt = now,
                                                      .updatedAt = now,
                                                      .fields = std::move(fields),
                                                      .authorFirstName = author.firstName,
                                                      .authorLastName = author.lastName});
}

// A further sheet of base's athlete, stamped with the technician.
std::shared_ptr<AthleteSheet> newSheetLike(Timestamp now, const AthleteSheet& base,
                                           const std::optional<Technician>& technician) {
    // The athlete's data come from AthleteSheet::newForAthlete; only the author is set here, again
    // from a default Technician when none is known.
    const Technician author = technician.value_or(Technician());
    return std::make_shared<AthleteSheet>(
        AthleteSheet::newForAthlete(now, base).withAuthor(author.firstName, author.lastName));
}

// The date and scores of previous, kept in lastRead for the next lookup of the same sheet.
QCoro::Task<std::shared_ptr<AthleteSheet>> scoresOf(std::shared_ptr<SheetSummary> previous,
                                                    std::shared_ptr<std::shared_ptr<AthleteSheet>> lastRead) {
    // No previous sheet gives a null result and leaves the cache as it is.
    if (!previous)
        co_return std::shared_ptr<AthleteSheet>();
    // The cache holds one sheet. A lookup for the same id needs no read, and a different id
    // replaces the cached sheet. When the read finds nothing the cache holds null, so the next
    // lookup for that id reads again.
    if (!*lastRead || (*lastRead)->id() != previous->id()) {
        AthleteRepository repository;
        QStringList ids;
        ids << previous->id();
        const SheetList read = co_await repository.findEach(std::move(ids), SheetParts::DateAndScores);
        *lastRead = read.empty() ? nullptr : read.front();
    }
    co_return *lastRead;
}

} // namespace

// Builds the title bar, the backup reminder and a body of three pages (loading spinner, grid,
// error page), with the backup progress bar below. makeActions must run before the title bar,
// because the buttons and the reminder use the helpers it creates. rebuild sets the title and the
// theme toggle and stops there while loading_ is set; initialize then takes the reads started at
// the top.
HomeScreen::HomeScreen(PageStack& pages, ThemeMode themeMode,
                       std::function<void(ThemeMode)> onThemeModeChanged, BrandingSettings branding,
                       std::function<void(BrandingSettings)> onBrandingChanged, QWidget* parent)
    : QWidget(parent)
    , pages_(pages)
    , themeMode_(themeMode)
    , onThemeModeChanged_(std::move(onThemeModeChanged))
    , title_(new QLabel(this))
    , themeToggle_(new ThemeToggle(themeMode, onThemeModeChanged_, this))
    , body_(new QStackedWidget(this))
    , errorText_(new QLabel(this))
    , backupProgress_(new BackupProgressBar(this))
    , technician_(new TechnicianSetup(this))
    , brandingActions_(new BrandingActions(this, std::move(branding), std::move(onBrandingChanged))) {
    // Issued before the widgets are built: on a large file the database reads for most of a start.
    StartReads reads = startReading();
    makeActions();
    setObjectName(u"home-screen"_s);
    const auto [bar, column] = titledPage(this, false);
    titleBar_ = bar;
    auto* logo = new QLabel(bar);
    logo->setPixmap(
        QPixmap(u":/assets/logo.png"_s).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAccessibleName(u"Logo Deduvere"_s);
    bar->titleRow()->addWidget(logo);
    bar->titleRow()->addSpacing(10);
    title_->setObjectName(u"home-title"_s);
    bar->addTitle(title_, 1);
    auto* reassessmentButton = new IconButton(IconKind::Calendar, u"Rivalutazioni"_s, bar);
    reassessmentButton->setObjectName(u"reassessment-button"_s);
    connect(reassessmentButton, &QToolButton::clicked, this, [this] { editReassessment(); });
    bar->addAction(reassessmentButton);
    auto* autoBackupButton = new IconButton(IconKind::Save, u"Backup automatico"_s, bar);
    autoBackupButton->setObjectName(u"auto-backup-button"_s);
    connect(autoBackupButton, &QToolButton::clicked, this, [this] { autoBackup_->editSettings(); });
    bar->addAction(autoBackupButton);
    bar->addAction(themeToggle_);
    auto* logoButton = new LabelButton(u"Logo"_s, ButtonVariant::Text, IconKind::Image, bar);
    connect(logoButton, &QPushButton::clicked, this, [this] { brandingActions_->pickLogo(); });
    bar->addAction(logoButton);
    auto* organizationButton =
        new LabelButton(u"Organizzazione"_s, ButtonVariant::Text, IconKind::Business, bar);
    connect(organizationButton, &QPushButton::clicked, this,
            [this] { brandingActions_->editOrganization(); });
    bar->addAction(organizationButton);
    bar->addTrailingGap(8);
    column->addWidget(autoBackup_->reminder());

    loadingPage_ = new QWidget(body_);
    auto* loadingLayout = new QVBoxLayout(loadingPage_);
    loadingLayout->addWidget(new BusyIndicator(loadingPage_), 0, Qt::AlignCenter);
    body_->addWidget(loadingPage_);

    grid_ = new HomeAthleteGrid(
        {
            .onNewSheet = [this] { newSheet(); },
            .onOpenAthlete = [this](const SummaryList& group) { openAthlete(group); },
            .onDeleteSheets = [this](const SummaryList& sheets) { deletion_->deleteSheets(sheets); },
            .onImportDatabase = [this] { backupActions_->importDatabase(); },
            .onUndoImport = [this] { backupActions_->undoImport(); },
            .onExportDatabase = [this] { backupActions_->exportDatabase(); },
            .onExportCsv = [this] { exportCsv(); },
        },
        body_);
    body_->addWidget(grid_);
    // A new day can change the states shown in an open picker, so the picker is refreshed too.
    connect(grid_, &HomeAthleteGrid::dayChanged, this, [this] {
        if (picker_)
            picker_->refresh();
    });

    // Shown when the technician cannot be read or stored, instead of an endless spinner.
    errorPage_ = new QWidget(body_);
    auto* errorLayout = new QVBoxLayout(errorPage_);
    errorLayout->addStretch();
    errorText_->setObjectName(u"home-error"_s);
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(errorText_);
    auto* retry = new LabelButton(u"Riprova"_s, ButtonVariant::Filled, std::nullopt, errorPage_);
    // A retry issues all three start reads again and runs the whole start sequence from the
    // loading page.
    connect(retry, &QPushButton::clicked, this, [this] {
        body_->setCurrentWidget(loadingPage_);
        initialize(startReading());
    });
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    errorLayout->addStretch();
    body_->addWidget(errorPage_);
    column->addWidget(body_, 1);

    column->addWidget(backupProgress_);

    rebuild();
    initialize(std::move(reads));
}

// Creates the helper objects and wires each one to the screen through callbacks. The lambdas reach
// the other helpers only when they are called, so backupActions_ may refer to autoBackup_, which
// is created after it. Health strips go right under the title bar, and while the file is in use
// the title bar and body are disabled.
void HomeScreen::makeActions() {
    backupActions_ = new DatabaseBackupActions(
        this, backupProgress_,
        {.reload = [this] { return reloadIntoGrid(); },
         .importUndoable = [this](bool undoable) { grid_->setImportUndoable(undoable); },
         .backupWritten = [this] { return autoBackup_->noteBackupWritten(); },
         .isOpen = [this](const QString& id) { return isOpen(id); }});
    autoBackup_ = new AutoBackupActions(this, backupProgress_,
                                        {.exportNow = [this] { backupActions_->exportDatabase(); },
                                         .hasSheets = [this] { return !summaries_.empty(); }});
    auto placeStrip = [this](QWidget* strip) {
        static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(titleBar_) + 1, strip);
    };
    auto fileInUse = [this](bool inUse) {
        titleBar_->setEnabled(!inUse);
        body_->setEnabled(!inUse);
    };
    auto restored = [this] {
        backupActions_->forgetImport();
        return reloadIntoGrid();
    };
    health_ = new DatabaseHealthActions(
        this, backupProgress_,
        {.placeStrip = placeStrip, .fileInUse = fileInUse, .restored = restored, .technician = [this] {
             return technician_->technician();
         }});
    // The backup helper learns the deleted ids before the page or the focus changes.
    auto deleted = [this](const SummaryList& sheets) {
        backupActions_->sheetsDeleted(idsOf(sheets));
        // A sheet deleted from its own page leaves it.
        if (pages_.depth() > 1 && sheets.size() == 1)
            pages_.pop();
        else
            focusCardOf(sheets);
    };
    deletion_ = new SheetDeletion(this, summaries_,
                                  {.listChanged = [this] { rebuild(); },
                                   .deleted = deleted,
                                   .restored = [this](const SummaryList& sheets) { focusCardOf(sheets); }});
}

// themeMode_ is kept because rebuild sets the toggle from it again.
void HomeScreen::setThemeMode(ThemeMode mode) {
    themeMode_ = mode;
    themeToggle_->setThemeMode(mode);
}

void HomeScreen::setBranding(const BrandingSettings& branding) {
    brandingActions_->setBranding(branding);
    title_->setText(branding.title());
}

bool HomeScreen::isBackingUp() const {
    return autoBackup_->isRunning();
}

QCoro::Task<void> HomeScreen::endAutoBackup() {
    return autoBackup_->stop();
}

void HomeScreen::stopHealthCheck() {
    health_->stopCheck();
}

// The title and the theme toggle are refreshed even while loading. The grid page, its sheets, the
// backup reminder and an open picker are refreshed only once loading_ is cleared.
void HomeScreen::rebuild() {
    title_->setText(brandingActions_->branding().title());
    themeToggle_->setThemeMode(themeMode_);
    if (loading_)
        return;
    body_->setCurrentWidget(grid_);
    grid_->setSheets(summaries_);
    autoBackup_->refreshReminder();
    if (picker_)
        picker_->refresh();
}

void HomeScreen::showInitializationError(const QString& message) {
    errorText_->setText(message);
    body_->setCurrentWidget(errorPage_);
}

void HomeScreen::showLoadFailure(const std::exception& error) {
    showInitializationError(u"Impossibile caricare le schede: %1"_s.arg(failureText(error)));
}

// All three reads start here and are awaited only in initialize, so they run while the widgets are
// built.
HomeScreen::StartReads HomeScreen::startReading() {
    return {technician_->read(), reassessmentStore_.load(), repository_.findSummaries()};
}

// A reload reads the rule and the summaries again, but not the technician.
QCoro::Task<void> HomeScreen::load() {
    co_await showSheets(reassessmentStore_.load(), repository_.findSummaries());
}

// After the reload, the focus is passed to focusCardOf with an empty list, and only while the
// screen still exists.
QCoro::Task<void> HomeScreen::reloadIntoGrid() {
    QPointer<HomeScreen> self = this;
    co_await load();
    if (self)
        focusCardOf({});
}

void HomeScreen::focusCardOf(const SummaryList& sheets) {
    // Only the grid's own cards: on another page the focus stays where the coach is.
    if (pages_.depth() != 1)
        return;
    grid_->focusCardOf(idsOf(sheets));
}

// The rule is awaited and applied to the grid first, then the summaries. leaveOutUnreadableScores
// is started without being awaited, so the grid shows every summary at once and is trimmed later
// if some scores prove unreadable.
QCoro::Task<void> HomeScreen::showSheets(QCoro::Task<ReassessmentRule> ruleRead,
                                         QCoro::Task<LoadedSummaries> summariesRead) {
    QPointer<HomeScreen> self = this;
    const ReassessmentRule rule = co_await ruleRead;
    if (!self)
        co_return;
    reassessmentRule_ = rule;
    grid_->setReassessmentRule(rule);
    LoadedSummaries loaded = co_await summariesRead;
    if (!self)
        co_return;
    // Issued before the grid is built, so that the scores are read meanwhile.
    leaveOutUnreadableScores(repository_.findSheetsWithUnreadableScores(), loaded.unreadable);
    summaries_ = std::move(loaded.summaries);
    loading_ = false;
    rebuild();
}

// Drops the summaries whose scores cannot be read and rebuilds only when one was dropped. The
// message counts these together with the unreadable ones from the summary read. Example: 2
// unreadable summaries, 10 listed and 9 left give 3, so the plural message. A failed read shows
// the load failure and skips the automatic backup, which otherwise runs once the list is final.
QCoro::Task<void> HomeScreen::leaveOutUnreadableScores(QCoro::Task<std::unordered_set<QString>> badScoresRead,
                                                       int unreadableTimes) {
    QPointer<HomeScreen> self = this;
    std::unordered_set<QString> badScores;
    try {
        badScores = co_await badScoresRead;
    } catch (const std::exception& error) {
        if (self)
            showLoadFailure(error);
        co_return;
    }
    if (!self)
        co_return;
    const size_t listed = summaries_.size();
    std::erase_if(summaries_, [&](const auto& summary) { return badScores.contains(summary->id()); });
    if (summaries_.size() != listed)
        rebuild();
    const size_t unreadable = static_cast<size_t>(unreadableTimes) + listed - summaries_.size();
    if (unreadable == 1)
        showTransientMessage(this, u"1 scheda non leggibile è stata lasciata nel database"_s);
    else if (unreadable > 1)
        showTransientMessage(this,
                             u"%1 schede non leggibili sono state lasciate nel database"_s.arg(unreadable));
    autoBackup_->runIfDue();
}

QCoro::Task<void> HomeScreen::newSheet() {
    auto sheet = newEmptySheet(Timestamp::now(), technician_->technician());
    co_await saveAndOpen(std::move(sheet));
}

// The new sheet copies the whole base sheet, taking the unsaved copy if there is one; a null sheet
// opens nothing and shows no message.
QCoro::Task<void> HomeScreen::newSheetFor(std::shared_ptr<SheetSummary> base) {
    QPointer<HomeScreen> self = this;
    const ActionResult<std::shared_ptr<AthleteSheet>> whole = co_await resultOf(wholeSheet(std::move(base)));
    if (!self)
        co_return;
    if (!whole) {
        showReadFailure(this, whole.failure);
        co_return;
    }
    if (!*whole.value)
        co_return;
    auto sheet = newSheetLike(Timestamp::now(), **whole.value, technician_->technician());
    co_await saveAndOpen(std::move(sheet));
}

// The summary is listed before the save, so the rebuild after a successful save already shows it.
// A failed save has put the sheet into unsaved_, and it is taken out again here, since a sheet
// never stored has nothing to retry.
QCoro::Task<void> HomeScreen::saveAndOpen(std::shared_ptr<AthleteSheet> sheet) {
    QPointer<HomeScreen> self = this;
    auto summary = std::make_shared<SheetSummary>(SheetSummary::of(*sheet));
    summaries_.push_back(summary);
    const bool saved = co_await saveSheet(sheet);
    if (!self)
        co_return;
    if (!saved) {
        // Not in the file, so not in the list either.
        std::erase(summaries_, summary);
        unsaved_.erase(sheet);
        rebuild();
        co_return;
    }
    co_await openSheet(std::move(sheet));
}

// The picker's new-sheet action pops the picker before creating the sheet, and uses the group's
// first summary as the base.
AthleteSheetPicker* HomeScreen::makePicker(const SummaryList& group) {
    return new AthleteSheetPicker(
        group, reassessmentRule_,
        {.onOpenSheet = [this](const std::shared_ptr<SheetSummary>& sheet) { openSummary(sheet); },
         .onNewSheet =
             [this, base = group.front()] {
                 pages_.pop();
                 newSheetFor(base);
             },
         .onDeleteSheet =
             [this](const std::shared_ptr<SheetSummary>& sheet) { deletion_->deleteSheets({sheet}); },
         .onShowTrend = [this](const SummaryList& sheets) { showTrend(sheets); }});
}

// Authorship is read in one request, only for the sheets that lack it, and a failed read opens no
// picker. When the push completes, the grid is rebuilt and its focus moved to this athlete's card.
QCoro::Task<void> HomeScreen::openAthlete(SummaryList group) {
    QPointer<HomeScreen> self = this;
    QStringList unread;
    for (const auto& sheet : group)
        if (!sheet->authorship())
            unread << sheet->id();
    if (!unread.isEmpty()) {
        const ActionResult<QHash<QString, Authorship>> found =
            co_await resultOf(repository_.findAuthorship(unread));
        if (!self)
            co_return;
        if (!found) {
            showReadFailure(this, found.failure);
            co_return;
        }
        for (const auto& sheet : group)
            if (const auto authorship = found.value->constFind(sheet->id());
                authorship != found.value->cend())
                sheet->setAuthorship(*authorship);
    }
    AthleteSheetPicker* picker = makePicker(group);
    picker_ = picker;
    co_await pages_.push(picker);
    if (!self)
        co_return;
    rebuild();
    focusCardOf(group);
}

// Reads only the dates and scores of the group's sheets; the trend page is pushed without being
// awaited.
QCoro::Task<void> HomeScreen::showTrend(SummaryList group) {
    QPointer<HomeScreen> self = this;
    const ActionResult<SheetList> scores =
        co_await resultOf(repository_.findEach(idsOf(group), SheetParts::DateAndScores));
    if (!self)
        co_return;
    if (!scores)
        showReadFailure(this, scores.failure);
    else
        pages_.push(new AthleteTrendPage(*scores.value));
}

// A copy in unsaved_ wins over the file, so edits whose save failed are not lost by reading the
// older stored version.
QCoro::Task<std::shared_ptr<AthleteSheet>> HomeScreen::wholeSheet(std::shared_ptr<SheetSummary> summary) {
    for (const auto& sheet : unsaved_)
        if (sheet->id() == summary->id())
            co_return sheet;
    QCoro::Task<std::shared_ptr<AthleteSheet>> reading = repository_.find(summary->id());
    co_return co_await reading;
}

// A null sheet is no failure: it opens nothing and shows no message.
QCoro::Task<void> HomeScreen::openSummary(std::shared_ptr<SheetSummary> summary) {
    QPointer<HomeScreen> self = this;
    const ActionResult<std::shared_ptr<AthleteSheet>> sheet =
        co_await resultOf(wholeSheet(std::move(summary)));
    if (!self)
        co_return;
    if (!sheet)
        showReadFailure(this, sheet.failure);
    else if (*sheet.value)
        co_await openSheet(*sheet.value);
}

// The sheet stays in editing_ while its push is pending, so isOpen and hasWorkToSave count it.
// After the push it leaves editing_ and is saved once more, whatever the form's own saves did.
// onSave holds a QPointer, so a save requested after the screen is gone does nothing.
QCoro::Task<void> HomeScreen::openSheet(std::shared_ptr<AthleteSheet> sheet) {
    QPointer<HomeScreen> self = this;
    auto onSave = [self, sheet] {
        if (self)
            self->saveSheet(sheet);
    };
    auto* page = new AthleteFormPage(sheet, onSave, brandingActions_->branding(), previousSheetLookup());
    editing_.insert(sheet);
    co_await pages_.push(page);
    if (!self)
        co_return;
    editing_.erase(sheet);
    co_await saveSheet(sheet);
    // Back on the grid from a new sheet: its athlete's card.
    if (self && pages_.depth() == 1)
        grid_->focusCardOf({sheet->id()});
}

// Finds the previous sheet among the summaries and reads its scores, once for each sheet found.
PreviousSheetLookup HomeScreen::previousSheetLookup() {
    // Each lookup gets its own one-sheet cache, shared by every call made through it; once the
    // screen is gone, it finds no previous sheet.
    QPointer<HomeScreen> self = this;
    auto lastRead = std::make_shared<std::shared_ptr<AthleteSheet>>();
    return [self, lastRead](const AthleteSheet& of) {
        return scoresOf(self ? previousSheet(self->summaries_, of) : nullptr, lastRead);
    };
}

// Overwrites the matching summary in place, so every holder of that shared summary sees the new
// values; with no match, nothing changes.
void HomeScreen::refreshSummary(const AthleteSheet& sheet) {
    for (const auto& summary : summaries_)
        if (summary->id() == sheet.id())
            *summary = SheetSummary::of(sheet);
}

// Returns whether the repository stored the sheet. When the screen is gone, the result is still
// returned but no member is touched.
QCoro::Task<bool> HomeScreen::saveSheet(std::shared_ptr<AthleteSheet> sheet) {
    QPointer<HomeScreen> self = this;
    // The lists show the sheet as it is in memory, saved or not.
    refreshSummary(*sheet);
    const ActionResult<void> saved = co_await resultOf(repository_.save(*sheet));
    if (!self)
        co_return static_cast<bool>(saved);
    if (!saved) {
        // Kept in memory and saved again on the next change, on close and when the window closes.
        unsaved_.insert(sheet);
        showSaveFailure(this, saved.failure);
        co_return false;
    }
    // On success the sheet leaves unsaved_ and the lists are rebuilt.
    unsaved_.erase(sheet);
    rebuild();
    co_return true;
}

bool HomeScreen::isOpen(const QString& id) const {
    return std::any_of(editing_.cbegin(), editing_.cend(),
                       [&](const auto& sheet) { return sheet->id() == id; });
}

bool HomeScreen::hasWorkToSave() const {
    return !editing_.empty() || !unsaved_.empty();
}

// Saves every sheet that is open or unsaved. pending is a set, so a sheet that is both is saved
// once, and a failure does not stop the rest. The last failure's text is returned, or nullopt when
// all were stored; editing_ is left as it is.
QCoro::Task<std::optional<QString>> HomeScreen::saveWorkBeforeClosing() {
    QPointer<HomeScreen> self = this;
    std::set<std::shared_ptr<AthleteSheet>> pending = editing_;
    pending.insert(unsaved_.begin(), unsaved_.end());
    std::optional<QString> failure;
    for (const auto& sheet : pending) {
        const ActionResult<void> saved = co_await resultOf(repository_.save(*sheet));
        if (!saved)
            failure = saved.failure;
        else if (self)
            unsaved_.erase(sheet);
    }
    co_return failure;
}

// The technician is settled first, and a false result ends the start there. Then the sheets are
// shown, legacy sheets are attributed, and the health check runs last. A failed technician step or
// sheet load replaces the spinner with the error page and its retry button.
QCoro::Task<void> HomeScreen::initialize(StartReads reads) {
    QPointer<HomeScreen> self = this;
    try {
        if (!co_await technician_->settle(std::move(reads.technician)))
            co_return;
    } catch (const std::exception& error) {
        if (self)
            showInitializationError(
                u"Impossibile leggere o salvare i dati del tecnico: %1"_s.arg(failureText(error)));
        co_return;
    }
    if (!self)
        co_return;
    try {
        co_await showSheets(std::move(reads.rule), std::move(reads.summaries));
    } catch (const std::exception& error) {
        if (self)
            showLoadFailure(error);
        co_return;
    }
    if (!self)
        co_return;
    co_await technician_->attributeLegacySheets();
    if (self)
        co_await health_->checkOnceADay();
}

// The grid gets the new rule before it is stored; a failed save only shows a message, and the new
// rule stays in force.
QCoro::Task<void> HomeScreen::editReassessment() {
    QPointer<HomeScreen> self = this;
    const ReassessmentRule current = reassessmentRule_;
    const std::optional<ReassessmentRule> rule = co_await ReassessmentDialog::ask(this, current);
    if (!self || !rule)
        co_return;
    reassessmentRule_ = *rule;
    grid_->setReassessmentRule(*rule);
    QString failure;
    try {
        co_await reassessmentStore_.save(*rule);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (self && !failure.isNull())
        showSaveFailure(this, failure);
}

// Pending edits are saved first, so the table reads them from the file. A failed save leaves the
// sheet in unsaved_, and the export goes on with what is stored. The export stops if the screen
// goes away during a save.
QCoro::Task<void> HomeScreen::exportCsv() {
    QPointer<HomeScreen> self = this;
    // Edits still waiting for their save belong in the table.
    std::set<std::shared_ptr<AthleteSheet>> pending = editing_;
    pending.insert(unsaved_.begin(), unsaved_.end());
    for (const auto& sheet : pending) {
        co_await saveSheet(sheet);
        if (!self)
            co_return;
    }
    co_await exportSheetsCsv(this, idsOf(summaries_));
}

} // namespace deduvere
