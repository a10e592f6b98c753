// A coach's career on the real program: start to the first painted grid, an athlete's sheets, a
// sheet opened in the editor, a search keystroke, an autosave, the CSV export and an automatic
// backup, each phase in a process of its own so that its peak memory is its own; and the daily
// quick check of the file.
//
// Usage:
//   career_bench --phase=generate --career=FILE --athletes=60 --per-athlete=20
//   career_bench --phase=generate --plain=FILE --sheets=10000
//   career_bench --phase=start|athlete|editor|search|autosave|csv|health|autobackup --database=FILE

#include "bench_support.h"
#include "core/backup/auto_backup.h"
#include "core/sheet/sheet_vocabulary.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "core/storage/database_health.h"
#include "sheet_generator.h"
#include "support/await_task.h"
#include "support/fake_file_dialogs.h"
#include "support/process_io.h"
#include "support/sql_jobs.h"
#include "support/widget_helpers.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/home/photo_thumbnails.h"
#include "ui/kit/card.h"
#include "ui/kit/page_stack.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

using namespace deduvere;
using namespace deduvere::bench;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

void report(const QString& figure, double value, const char* unit) {
    std::printf("%s: %.1f %s\n", qPrintable(figure), value, unit);
    std::fflush(stdout);
}

double elapsedMs(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Runs the event loop until the condition holds, sleeping while there is nothing to do, as the
// program's own loop does: a busy loop would take a core from the database worker.
void waitFor(const std::function<bool()>& condition) {
    QTimer tick;
    tick.start(20);
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the event loop until a widget for which watched is true has finished a paint.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<bool(QWidget*)> watched)
        : watched_(std::move(watched)) {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    void wait() { waitFor([&] { return painted_; }); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (painted_ || delivering_ || event->type() != QEvent::Paint || !widget || !watched_(widget))
            return false;
        // Delivered in full, through the widget's other filters, before the time is taken.
        delivering_ = true;
        QCoreApplication::sendEvent(widget, event);
        delivering_ = false;
        painted_ = true;
        return true;
    }

private:
    std::function<bool(QWidget*)> watched_;
    bool painted_ = false;
    bool delivering_ = false;
};

// The program's home screen on the file, in a window of 1280 x 800.
class Program {
public:
    explicit Program(const QString& file) {
        QDir(folder_.path()).mkpath(u"databases"_s);
        QFile::link(file, folder_.filePath(u"databases/deduvere.sqlite"_s));
        QDir::setCurrent(folder_.path());
    }

    HomeScreen& start() {
        stack_.resize(1280, 800);
        home_ = new HomeScreen(stack_, ThemeMode::Light, [](ThemeMode) {}, BrandingSettings(),
                               [](BrandingSettings) {}, &stack_);
        stack_.addWidget(home_);
        stack_.show();
        return *home_;
    }

    AthleteCardView* cards() { return home_->findChild<HomeAthleteGrid*>()->cardView(); }
    PageStack& stack() { return stack_; }

    void closePages() {
        stack_.popAll();
        // On a cold file the start's passes run for longer than a drain waits: the check is
        // stopped, and what is queued is waited for without a deadline first.
        if (home_)
            home_->stopHealthCheck();
        AppDatabase::instance().waitForIssuedJobs();
        drainPendingWork();
    }

private:
    QTemporaryDir folder_;
    AppDatabase::Replacement database_;
    PageStack stack_;
    HomeScreen* home_ = nullptr;
};

// Start to the first painted grid, against the sqlite3 shell reading the same summary columns.
void startPhase(const QString& file) {
    QElapsedTimer shellTimer;
    shellTimer.start();
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.start(u"sqlite3"_s, {file, u"SELECT s.id, s.created_at, s.updated_at, typeof(s.photo) <> 'null', f.field_key, "
                                     u"f.value FROM athlete_sheets AS s LEFT JOIN athlete_fields AS f ON f.athlete_id = s.id "
                                     u"AND f.field_key IN ('cognome', 'nome', 'idAtleta', 'dataScheda', 'stagione', "
                                     u"'societa') ORDER BY s.updated_at DESC"_s});
    shell.waitForFinished(-1);
    const double shellMs = elapsedMs(shellTimer);

    QElapsedTimer timer;
    timer.start();
    Program program(file);
    HomeScreen* home = nullptr;
    double listedMs = 0;
    PaintWatch listed([&](QWidget*) {
        if (home && !home->isLoading() && listedMs == 0)
            listedMs = elapsedMs(timer);
        return false;
    });
    PaintWatch grid([&](QWidget* widget) {
        return home && !home->isLoading() && widget == program.cards()->viewport();
    });
    home = &program.start();
    grid.wait();
    const double startMs = elapsedMs(timer);
    report(u"start to the first painted grid"_s, startMs, "ms");
    report(u"of which until the summaries were listed (first paint after)"_s, listedMs, "ms");
    report(u"sqlite3 shell, same summary columns"_s, shellMs, "ms");
    report(u"ratio"_s, startMs / shellMs, "");
    report(u"sheets listed"_s, static_cast<double>(home->summaries().size()), "");
    waitFor([&] { return program.cards()->photos().decodedCount() > 0 || home->summaries().empty() ||
                         !home->summaries().front()->hasPhoto(); });
    drainPendingWork();
    report(u"until the avatars on screen are shown"_s, elapsedMs(timer), "ms");
    report(u"peak RSS"_s, peakResidentMiB(), "MiB");
    program.closePages();
}

// Opens an athlete's sheet picker, as a click on a card does.
double openAthlete(Program& program, int card) {
    QElapsedTimer timer;
    timer.start();
    PaintWatch picker([&](QWidget* widget) {
        auto* shown = qobject_cast<AthleteSheetPicker*>(program.stack().top());
        return shown && shown->isAncestorOf(widget);
    });
    QTest::mouseClick(program.cards()->viewport(), Qt::LeftButton, {},
                      program.cards()->cardRect(card).center() + QPoint(0, 30));
    picker.wait();
    return elapsedMs(timer);
}

void athletePhase(const QString& file) {
    Program program(file);
    HomeScreen& home = program.start();
    waitFor([&] { return !home.isLoading(); });
    drainPendingWork();
    std::vector<double> samples;
    const int cards = std::min(8, static_cast<int>(program.cards()->groups().size()));
    for (int card = 0; card < cards; ++card) {
        samples.push_back(openAthlete(program, card));
        program.stack().pop();
        drainPendingWork();
    }
    report(u"an athlete's sheets, median"_s, percentile(samples, 0.5), "ms");
    report(u"an athlete's sheets, slowest"_s, percentile(samples, 1.0), "ms");
    report(u"sheets of the first athlete"_s, static_cast<double>(program.cards()->groups().front().size()), "");
    report(u"peak RSS"_s, peakResidentMiB(), "MiB");
    program.closePages();
}

void editorPhase(const QString& file) {
    Program program(file);
    HomeScreen& home = program.start();
    waitFor([&] { return !home.isLoading(); });
    std::vector<double> samples;
    const int cards = std::min(5, static_cast<int>(program.cards()->groups().size()));
    for (int card = 0; card < cards; ++card) {
        openAthlete(program, card);
        auto* picker = qobject_cast<AthleteSheetPicker*>(program.stack().top());
        Card* sheetCard = picker->findChildren<Card*>().front();
        QElapsedTimer timer;
        timer.start();
        PaintWatch photo([](QWidget* widget) { return widget->objectName() == u"photo-box"_s; });
        QTest::mouseClick(sheetCard, Qt::LeftButton, {}, QPoint(20, sheetCard->height() - 10));
        photo.wait();
        samples.push_back(elapsedMs(timer));
        program.stack().pop();
        drainPendingWork();
        program.stack().pop();
        drainPendingWork();
    }
    report(u"a sheet opened in the editor with its photo, median"_s, percentile(samples, 0.5), "ms");
    report(u"slowest"_s, percentile(samples, 1.0), "ms");
    report(u"peak RSS"_s, peakResidentMiB(), "MiB");
    program.closePages();
}

void searchPhase(const QString& file) {
    Program program(file);
    HomeScreen& home = program.start();
    waitFor([&] { return !home.isLoading(); });
    auto* search = home.findChild<QLineEdit*>(u"athlete-search"_s);
    const QStringList texts{u"c"_s, u"co"_s, u"cog"_s, u"cogn"_s, u"cognome1"_s, u"cognome12"_s, QString()};
    std::vector<double> samples;
    for (int i = 0; i < 140; ++i) {
        QElapsedTimer timer;
        timer.start();
        search->setText(texts[i % texts.size()]);
        program.cards()->viewport()->repaint();
        samples.push_back(elapsedMs(timer));
    }
    report(u"sheets listed"_s, static_cast<double>(home.summaries().size()), "");
    report(u"search keystroke to the grid repainted, median"_s, percentile(samples, 0.5), "ms");
    report(u"p99"_s, percentile(samples, 0.99), "ms");
    program.closePages();
}

// The same edit saved on a sheet with its photo and on a copy of it without one.
void autosavePhase(const QString& file) {
    Program program(file);
    AthleteRepository repository;
    const SummaryList summaries = awaitTask(repository.findSummaries()).summaries;
    std::shared_ptr<SheetSummary> photographed;
    for (const auto& summary : summaries)
        if (summary->hasPhoto() && !photographed)
            photographed = summary;
    if (!photographed) {
        std::printf("no sheet with a photo\n");
        return;
    }
    const auto withPhoto = awaitTask(repository.find(photographed->id()));
    AthleteSheet copy = *withPhoto;
    auto withoutPhoto = std::make_shared<AthleteSheet>(SheetValues{
        .id = withPhoto->id() + u"-senza-foto"_s, .createdAt = withPhoto->createdAt(),
        .updatedAt = withPhoto->updatedAt(), .fields = copy.fields(), .checks = copy.checks(),
        .assessments = copy.assessments(), .authorFirstName = copy.authorFirstName(),
        .authorLastName = copy.authorLastName()});
    awaitTask(repository.save(*withoutPhoto));
    std::vector<double> photoMs, plainMs, photoBytes, plainBytes;
    for (int round = 0; round < 20; ++round) {
        for (const auto& [sheet, times, bytes] : {std::tuple{withPhoto, &photoMs, &photoBytes},
                                                  std::tuple{withoutPhoto, &plainMs, &plainBytes}}) {
            sheet->setField(u"notePreliminari"_s, u"nota %1"_s.arg(round));
            const qint64 before = bytesWritten();
            QElapsedTimer timer;
            timer.start();
            awaitTask(repository.save(*sheet));
            times->push_back(elapsedMs(timer));
            bytes->push_back(static_cast<double>(bytesWritten() - before) / 1024.0);
        }
    }
    awaitTask(repository.deleteSheet(withoutPhoto->id()));
    report(u"photo size"_s, static_cast<double>(withPhoto->photoBytes()->size()) / 1e6, "MB");
    report(u"autosave with the photo, median"_s, percentile(photoMs, 0.5), "ms");
    report(u"autosave without a photo, median"_s, percentile(plainMs, 0.5), "ms");
    report(u"ratio"_s, percentile(photoMs, 0.5) / percentile(plainMs, 0.5), "");
    report(u"written per autosave with the photo, median"_s, percentile(photoBytes, 0.5), "KiB");
    report(u"written per autosave with the photo, most"_s, percentile(photoBytes, 1.0), "KiB");
    report(u"written per autosave without a photo, median"_s, percentile(plainBytes, 0.5), "KiB");
}

void csvPhase(const QString& file) {
    Program program(file);
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    HomeScreen& home = program.start();
    waitFor([&] { return !home.isLoading(); });
    const QString csv = QDir::current().absoluteFilePath(u"schede.csv"_s);
    QFile::remove(csv);
    dialogs.savePathAnswers = {csv};
    QElapsedTimer timer;
    timer.start();
    buttonWithText(&home, u"Esporta CSV"_s)->click();
    waitFor([&] { return QFile::exists(csv); });
    report(u"CSV export"_s, elapsedMs(timer), "ms");
    report(u"CSV size"_s, static_cast<double>(QFileInfo(csv).size()) / 1e6, "MB");
    report(u"peak RSS"_s, peakResidentMiB(), "MiB");
    program.closePages();
}

// Drops the file's pages from the system's cache, so that the next reading comes from the disk.
void evictFromPageCache(const QString& file) {
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (descriptor < 0)
        return;
    ::fdatasync(descriptor);
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    ::close(descriptor);
}

// The daily check as the program runs it, on the worker: from the disk, then from the cache.
void healthPhase(const QString& file) {
    Program program(file);
    const auto database = awaitTask(AppDatabase::instance().connection());
    report(u"database size"_s, static_cast<double>(QFileInfo(file).size()) / 1e6, "MB");
    for (const bool cold : {true, false}) {
        if (cold)
            evictFromPageCache(file);
        QElapsedTimer timer;
        timer.start();
        const bool intact = awaitTask(isDatabaseIntact(*database), std::chrono::hours(1));
        report(cold ? u"PRAGMA quick_check, cold"_s : u"PRAGMA quick_check, warm"_s, elapsedMs(timer), "ms");
        report(u"found whole"_s, intact ? 1 : 0, "");
    }
}

// The UI thread's own processor time so far; on a busy machine a gap between ticks is partly
// waiting for a core, which this leaves out.
qint64 uiThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// An automatic backup written into a folder while the home screen shows its progress: the longest
// the UI thread was held (the largest gap between ticks of a 1 ms timer, and the most processor
// time it used between two ticks) and the total time. The settings it writes are removed again,
// so the file stays as the other phases expect it.
void autobackupPhase(const QString& file) {
    Program program(file);
    HomeScreen& home = program.start();
    waitFor([&] { return !home.isLoading(); });
    drainPendingWork();
    const auto database = awaitTask(AppDatabase::instance().connection());
    const QString keys = u"('auto_backup_folder', 'auto_backup_frequency', 'auto_backup_keep', "
                         u"'auto_backup_protected', 'last_backup_at')"_s;
    awaitTask(executeSql(*database, u"DELETE FROM settings WHERE setting_key IN "_s + keys));
    AutoBackupStore store;
    awaitTask(store.save(
        {.folder = QDir::current().absoluteFilePath(u"backups"_s), .frequency = AutoBackupFrequency::Daily}));
    QDir().mkpath(u"backups"_s);

    auto* bar = home.findChild<QProgressBar*>(u"backup-progress"_s);
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    qint64 mostCpuNs = 0;
    qint64 cpuAtTick = uiThreadCpuNs();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
        const qint64 cpu = uiThreadCpuNs();
        mostCpuNs = std::max(mostCpuNs, cpu - cpuAtTick);
        cpuAtTick = cpu;
    });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    tick.start(1);
    AutoBackup autoBackup;
    auto show = [bar](int percent) {
        bar->setValue(percent);
        bar->show();
    };
    const std::optional<Timestamp> written = awaitTask(autoBackup.runIfDue(show), std::chrono::hours(2));
    tick.stop();
    const double totalMs = elapsedMs(timer);
    awaitTask(executeSql(*database, u"DELETE FROM settings WHERE setting_key IN "_s + keys));
    qint64 bytes = 0;
    for (const QFileInfo& backup : QDir(u"backups"_s).entryInfoList(QDir::Files))
        bytes += backup.size();
    report(u"automatic backup, total"_s, totalMs, "ms");
    report(u"UI thread held at most (gap between 1 ms ticks)"_s, static_cast<double>(longestGapNs) / 1e6,
           "ms");
    report(u"UI thread's own processor time between two ticks, most"_s, static_cast<double>(mostCpuNs) / 1e6,
           "ms");
    report(u"backup file"_s, static_cast<double>(bytes) / 1e6, "MB");
    report(u"written"_s, written ? 1 : 0, "");
    report(u"peak RSS"_s, peakResidentMiB(), "MiB");
    program.closePages();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle(u"Fusion"_s);
    QCommandLineParser parser;
    const QStringList options{u"phase"_s, u"database"_s, u"career"_s, u"plain"_s, u"sheets"_s, u"athletes"_s,
                              u"per-athlete"_s};
    for (const QString& name : options)
        parser.addOption(QCommandLineOption(name, name, name));
    parser.process(application);
    const QString phase = parser.value(u"phase"_s);
    const QString file = QFileInfo(parser.value(u"database"_s)).absoluteFilePath();
    if (phase == u"generate"_s && parser.isSet(u"career"_s))
        generateCareerDatabase(parser.value(u"career"_s), parser.value(u"athletes"_s).toInt(),
                               parser.value(u"per-athlete"_s).toInt());
    else if (phase == u"generate"_s)
        generateDatabase(parser.value(u"plain"_s), parser.value(u"sheets"_s).toInt());
    else if (phase == u"start"_s)
        startPhase(file);
    else if (phase == u"athlete"_s)
        athletePhase(file);
    else if (phase == u"editor"_s)
        editorPhase(file);
    else if (phase == u"search"_s)
        searchPhase(file);
    else if (phase == u"autosave"_s)
        autosavePhase(file);
    else if (phase == u"csv"_s)
        csvPhase(file);
    else if (phase == u"health"_s)
        healthPhase(file);
    else if (phase == u"autobackup"_s)
        autobackupPhase(file);
    else
        parser.showHelp(1);
    return 0;
}
