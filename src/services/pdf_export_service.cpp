/*
 * Builds the bytes of an athlete sheet's PDF report. A bundled image asset, the report fonts, the
 * sheet's footer note, season and date, and an optional logo all go into one theme. Then the
 * profile, assessment and work plan sections are appended in that order to a list of flows, and
 * the theme and the list are rendered together. The fonts are registered with Qt only on the first
 * call and reused after that.
 */
#include "services/pdf_export_service.h"

#include "data/sheet_vocabulary.h"
#include "models/errors.h"
#include "services/pdf/pdf_assessment_page.h"
#include "services/pdf/pdf_profile_page.h"
#include "services/pdf/pdf_work_plan_page.h"

#include <QFile>
#include <QFontDatabase>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Registers the font file at resource with the application and returns its first family name. If
// the file cannot be opened, or registration yields no family, the system's general font family is
// returned instead, so the report can still be rendered.
QString registeredFamily(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : families.front();
}

} // namespace

pdf::Fonts reportFonts() {
    // Registered once; both files carry the family "Noto Sans", told apart by weight.
    static const pdf::Fonts fonts{registeredFamily(u":/fonts/NotoSans-Regular.ttf"_s),
                                  registeredFamily(u":/fonts/NotoSans-Bold.ttf"_s), pdf::notoFallbackFamilies()};
    return fonts;
}

QCoro::Task<QByteArray> PdfExportService::build(AthleteSheet& sheet, std::optional<QByteArray> logoBytes) {
    QFile asset(u":/assets/icons/image.png"_s);
    if (!asset.open(QIODevice::ReadOnly))
        throw AppError(u"immagine del report non disponibile"_s);
    const pdf::Fonts fonts = reportFonts();
    const pdf::PdfDocumentTheme theme({.assetImageBytes = asset.readAll(),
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
    co_return pdf::renderReport(theme, document);
}

} // namespace deduvere
