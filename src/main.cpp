#include "core/platform/command_line.h"
#include "core/platform/keyring.h"
#include "core/storage/app_database.h"
#include "core/storage/database_factory_native.h"
#include "ui/deduvere_app.h"
#include "ui/platform/desktop_file_dialogs.h"
#include "ui/platform/desktop_printing.h"
#include "ui/platform/file_dialog_service.h"
#include "ui/theme/app_style.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

QStringList rawArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Answers --help, --version and a refused command line; nullopt when the program is to run.
std::optional<int> answerCommandLine(const deduvere::CommandLine& line) {
    using Action = deduvere::CommandLine::Action;
    switch (line.action) {
    case Action::Help:
        std::fputs(deduvere::commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case Action::Version:
        std::fputs(deduvere::commandLineVersion().toLocal8Bit().constData(), stdout);
        return 0;
    case Action::Error:
        std::fputs(QStringLiteral("deduvere: %1\nProva «deduvere --help» per le opzioni.\n")
                       .arg(line.error)
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        return 2;
    case Action::Run:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    // --help and --version answer without a display; Qt's own options are known only to Qt, so a
    // refusal waits for the arguments Qt leaves.
    const deduvere::CommandLine early = deduvere::parseCommandLine(rawArguments(argc, argv));
    if (early.action == deduvere::CommandLine::Action::Help ||
        early.action == deduvere::CommandLine::Action::Version)
        return *answerCommandLine(early);
    QApplication application(argc, argv);
    const deduvere::CommandLine line = deduvere::parseCommandLine(QApplication::arguments());
    if (const std::optional<int> status = answerCommandLine(line))
        return *status;
    deduvere::setDataDirectory(line.dataDirectory);
    QApplication::setApplicationName(QStringLiteral("Deduvere"));
    QApplication::setDesktopFileName(QStringLiteral(DEDUVERE_APP_ID));
    QApplication::setStyle(deduvere::makeAppStyle().release()); // the application owns its style
    // The toolkit's own texts in English (United States); the program's texts are Italian.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    deduvere::FileDialogService::setInstance(std::make_unique<deduvere::DesktopFileDialogs>());
    deduvere::PrintService::setInstance(std::make_unique<deduvere::DesktopPrinting>());
    deduvere::Keyring::setInstance(std::make_unique<deduvere::SecretServiceKeyring>());
    auto window = std::make_unique<deduvere::DeduvereApp>();
    window->showWhenThemed();
    const int status = QApplication::exec();
    // A wait on a widget of the window (a dialog still open) ends once the window is gone.
    window.reset();
    QCoreApplication::sendPostedEvents();
    // The saves queued as the window closed reach the file before the process ends.
    deduvere::AppDatabase::instance().waitForIssuedJobs();
    return status;
}
