#include "core/report/pdf_export_service.h"

#include "core/errors.h"
#include "core/platform/async/off_thread.h"
#include "core/report/pdf_assessment_page.h"
#include "core/report/pdf_profile_page.h"
#include "core/report/pdf_work_plan_page.h"
#include "core/sheet/sheet_vocabulary.h"

#include <QFile>
#include <QFontDatabase>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QString registeredFamily(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                              : families.front();
}

// Every report is built on one thread, kept for the program's life: Qt loads fonts and caches their
// shaping per thread, which on a new thread costs about a quarter of a report again.
class ReportThread : public QThreadPool {
public:
    ReportThread() {
        setMaxThreadCount(1);
        setExpiryTimeout(-1);
    }
};

QThreadPool& reportThread() {
    static ReportThread thread;
    return thread;
}

} // namespace

pdf::Fonts reportFonts() {
    // Registered once; both files carry the family "Noto Sans", told apart by weight.
    static const pdf::Fonts fonts{registeredFamily(u":/fonts/NotoSans-Regular.ttf"_s),
                                  registeredFamily(u":/fonts/NotoSans-Bold.ttf"_s),
                                  pdf::notoFallbackFamilies()};
    return fonts;
}

QByteArray renderSheetReport(const AthleteSheet& sheet, const QByteArray& assetBytes,
                             std::optional<QByteArray> logoBytes, const pdf::Fonts& fonts) {
    const pdf::PdfDocumentTheme theme({.assetImageBytes = assetBytes,
                                       .boldFont = fonts.boldFamily,
                                       .footerNote = sheet.f(sheetkeys::footerNote),
                                       .logoBytes = std::move(logoBytes),
                                       .regularFont = fonts.regularFamily,
                                       .seasonText = sheet.f(sheetkeys::stagione),
                                       .sheetDateText = sheet.f(sheetkeys::dataScheda),
                                       .fallbackFonts = fonts.fallbackFamilies});
    std::vector<pdf::Flow> document;
    pdf::addProfilePage(document, theme, sheet);
    pdf::addAssessmentPages(document, theme, sheet);
    pdf::addWorkPlanPage(document, theme, sheet);
    return pdf::renderReport(theme, document);
}

QCoro::Task<QByteArray> PdfExportService::build(const AthleteSheet& sheet, std::optional<QByteArray> logoBytes) {
    QFile asset(u":/assets/icons/image.png"_s);
    if (!asset.open(QIODevice::ReadOnly))
        throw AppError(u"immagine del report non disponibile"_s);
    QByteArray assetBytes = asset.readAll();
    const pdf::Fonts fonts = reportFonts(); // registered here, on the application's thread
    // A copy is laid out on a worker while the coach goes on editing the sheet itself.
    auto work = [fonts, copy = sheet, assetBytes = std::move(assetBytes), logo = std::move(logoBytes)]() mutable {
        return renderSheetReport(copy, assetBytes, std::move(logo), fonts);
    };
    co_return co_await runOffThread(reportThread(), std::move(work));
}

} // namespace deduvere
