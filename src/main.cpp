#include "database/app_database.h"
#include "screens/deduvere_app.h"
#include "services/file_dialog_service.h"
#include "widgets/desktop_file_dialogs.h"
#include "widgets/desktop_printing.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Deduvere"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The toolkit's own texts in English (United States); the program's texts are Italian.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    deduvere::FileDialogService::setInstance(std::make_unique<deduvere::DesktopFileDialogs>());
    deduvere::PrintService::setInstance(std::make_unique<deduvere::DesktopPrinting>());
    deduvere::DeduvereApp window;
    window.show();
    const int status = QApplication::exec();
    // The saves queued as the window closed reach the file before the process ends.
    deduvere::AppDatabase::instance().waitForIssuedJobs();
    return status;
}
