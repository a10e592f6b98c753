/*
 * Tests the PDF report built from an athlete sheet: the export file name, the footer text, lists
 * of checked options, the page structure of a full report, pagination of long tables and texts,
 * radar geometry and drawing, image embedding and off-thread building. Full reports come from
 * PdfExportService::build, awaited through awaitTask. Lower-level tests build a PdfDocumentTheme
 * directly and call renderReport, checked, axisLabelPosition or paintPdfRadar. Results are read
 * back with the poppler helpers (pageCount, pageText, allText, and the pdfinfo, pdffonts and
 * pdfimages tools), so the checks run against the rendered PDF and not against internal layout
 * state.
 */
#include "core/errors.h"
#include "core/report/pdf_components.h"
#include "core/report/pdf_export_service.h"
#include "core/report/pdf_file_name.h"
#include "core/report/pdf_profile_page.h"
#include "core/report/pdf_radar.h"
#include "core/sheet/assessment_definitions.h"
#include "support/await_task.h"
#include "support/poppler.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Gives every sheet id "1" and the same current time for creation and update, so a test only has
// to vary fields and checks.
AthleteSheet sheetWith(FieldMap fields, CheckMap checks = {}) {
    const Timestamp now = Timestamp::now();
    return AthleteSheet({.id = QStringLiteral("1"),
                         .createdAt = now,
                         .updatedAt = now,
                         .fields = std::move(fields),
                         .checks = std::move(checks)});
}

// Blocks until the build task finishes. The logo is passed as raw bytes and is absent unless
// given.
QByteArray report(AthleteSheet& sheet, std::optional<QByteArray> logo = std::nullopt) {
    return awaitTask(PdfExportService().build(sheet, std::move(logo)));
}

TEST(PdfReportTest, FileNames) {
    // Each row pins one mapping. Spaces, including Unicode ones, become underscores and are
    // trimmed at the ends. The season gets a single leading "S", and a leading "s" or "S " is
    // folded into it, but "  S2025" still yields "SS2025". A slash becomes an underscore. Empty or
    // symbol-only parts fall back to "Cognome", "Nome" and "xxxx", outer underscores are stripped,
    // and apostrophes and accented letters are kept.
    const struct {
        const char* surname;
        const char* name;
        const char* season;
        const char* file;
    } cases[] = {
        {"Rossi", "Mario", "2025", "Rossi_Mario_S2025.pdf"},
        {"Rossi", "Mario", "S 2025", "Rossi_Mario_S2025.pdf"},
        {"Rossi", "Mario", "s2025", "Rossi_Mario_S2025.pdf"},
        {"Rossi", "Mario", "2024/2025", "Rossi_Mario_S2024_2025.pdf"},
        {"Rossi", "Mario", "  S2025", "Rossi_Mario_SS2025.pdf"},
        {"De Luca", "Anna Maria", "2025", "De_Luca_Anna_Maria_S2025.pdf"},
        {"", "", "", "Cognome_Nome_Sxxxx.pdf"},
        {"???", "_Mario_", "S", "Cognome_Mario_Sxxxx.pdf"},
        {"D'Angelo", "Nicolò", "2025", "D'Angelo_Nicolò_S2025.pdf"},
        // No-break (U+00A0), ideographic (U+3000) and narrow no-break (U+202F) spaces are spaces too.
        {"De\u00A0Luca", "Anna\u3000Maria", "S\u00A02025", "De_Luca_Anna_Maria_S2025.pdf"},
        {"\u00A0Rossi\u202F", "\u3000Mario", "2024\u00A0/\u00A02025", "Rossi_Mario_S2024_2025.pdf"},
    };
    for (const auto& c : cases) {
        const AthleteSheet sheet = sheetWith({{QStringLiteral("cognome"), QString::fromUtf8(c.surname)},
                                              {QStringLiteral("nome"), QString::fromUtf8(c.name)},
                                              {QStringLiteral("stagione"), QString::fromUtf8(c.season)}});
        // Streams surname and season so a failing row can be identified.
        EXPECT_EQ(pdf::pdfExportFileName(sheet), QString::fromUtf8(c.file)) << c.surname << "/" << c.season;
    }
}

TEST(PdfReportTest, FooterTextCombinations) {
    // The date gets the "Data scheda: " label, the two parts are joined by " · ", empty parts are
    // left out, and two empty inputs give an empty footer.
    const struct {
        const char* date;
        const char* note;
        const char* footer;
    } cases[] = {{"", "", ""},
                 {"2025-03-05", "", "Data scheda: 2025-03-05"},
                 {"", "Nota", "Nota"},
                 {"2025-03-05", "Nota", "Data scheda: 2025-03-05 · Nota"}};
    for (const auto& c : cases) {
        const pdf::PdfDocumentTheme theme(
            {.footerNote = QString::fromUtf8(c.note), .sheetDateText = QString::fromUtf8(c.date)});
        EXPECT_EQ(theme.footerText(), QString::fromUtf8(c.footer));
    }
}

// Options are "key:label" pairs. The output follows the option list, not the order the checks were
// set: occhioSx was set before manoDx, yet "Mano DX" comes first.
TEST(PdfReportTest, CheckedListsMarkedOptionsInListOrder) {
    const QStringList options{QStringLiteral("manoDx:Mano DX"), QStringLiteral("manoSx:Mano SX"),
                              QStringLiteral("occhioDx:Occhio DX"), QStringLiteral("occhioSx:Occhio SX")};
    EXPECT_EQ(
        pdf::checked(sheetWith({}, {{QStringLiteral("occhioSx"), true}, {QStringLiteral("manoDx"), true}}),
                     options),
        QStringLiteral("Mano DX, Occhio SX"));
    // A check stored as false is not listed, and no true check gives an empty string.
    EXPECT_EQ(pdf::checked(sheetWith({}, {{QStringLiteral("manoSx"), false}}), options), QString());
}

TEST(PdfReportTest, EverySectionStartsAPageAndEveryPageIsFramedAndNumbered) {
    AthleteSheet sheet = sheetWith({{QStringLiteral("stagione"), QStringLiteral("2025")},
                                    {QStringLiteral("dataScheda"), QStringLiteral("2025-03-05")}});
    // The logo bytes are not a decodable image, yet the build must still produce a PDF.
    const QByteArray pdf = report(sheet, QByteArray("not an image"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const int pages = pageCount(pdf);
    ASSERT_GE(pages, 5);
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), pdf).contains(QStringLiteral("595 x 842 pts (A4)")));
    const char* titles[] = {"1. ANAGRAFICA ATLETA", "2. ANALISI TECNICA - FONDAMENTALI",
                            "3. ANALISI TECNICA - ESECUZIONE E PRESTAZIONE", "4. ANALISI MENTALE",
                            "5. SINTESI E PIANO DI SVILUPPO"};
    // The counter advances only when the next expected title turns up, so reaching 5 proves all
    // titles appear in order.
    int section = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pageText(pdf, page);
        if (section < 5 && text.contains(QString::fromUtf8(titles[section])))
            ++section;
        // Every page repeats the frame: "Pagina n / total", season, sheet date and the DEDUVERE
        // mark.
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 / %2").arg(page).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Stagione: 2025"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Data scheda: 2025-03-05"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("DEDUVERE"))) << page;
    }
    EXPECT_EQ(section, 5); // the five titles, in order, each on a page of its own
    EXPECT_TRUE(pageText(pdf, 1).contains(QString::fromUtf8(titles[0])));
    EXPECT_TRUE(pageText(pdf, pages).contains(QString::fromUtf8(titles[4])));
    const QString profile = pageText(pdf, 1);
    EXPECT_TRUE(profile.contains(QStringLiteral("SCHEDA ATLETA")));
    EXPECT_TRUE(profile.contains(QStringLiteral("sessioni/sett. · ore")));
    EXPECT_TRUE(pageText(pdf, 2).contains(
        QStringLiteral("1. Posizionamento piedi e orientamento rispetto alla linea di tiro")));
    EXPECT_TRUE(pageText(pdf, 4).contains(QStringLiteral("PROFILO RADAR - AREA MENTALE")));
    // The fonts are embedded.
    const QString fonts = poppler(QStringLiteral("pdffonts"), pdf);
    EXPECT_TRUE(fonts.contains(QStringLiteral("NotoSans-Regular")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("NotoSans-Bold")));
    // Skips the two header lines of pdffonts; every remaining font row must show " yes ".
    for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2)) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();
        }
    }
}

TEST(PdfReportTest, LongTablesContinueUnderTheirHeaderAndLongTextsAcrossPages) {
    // Uses an empty asset image and the report fonts. 90 rows plus three copies of a 400-word text
    // are sized to overflow at least four pages.
    const pdf::PdfDocumentTheme theme({.assetImageBytes = QByteArray(),
                                       .boldFont = reportFonts().boldFamily,
                                       .regularFont = reportFonts().regularFamily});
    std::vector<QStringList> rows;
    for (int i = 1; i <= 90; ++i)
        rows.push_back({QStringLiteral("riga %1").arg(i), QStringLiteral("valore")});
    QString longText;
    for (int i = 0; i < 400; ++i)
        longText += QStringLiteral("parola%1 ").arg(i);
    const QByteArray pdf = pdf::renderReport(
        theme, {pdf::documentPage(theme, [&] {
            return std::vector<pdf::BlockPtr>{
                pdf::genericTable({QStringLiteral("COLONNA A"), QStringLiteral("COLONNA B")}, rows),
                pdf::textBox(QStringLiteral("Note lunghe"), longText.repeated(3))};
        })});
    const int pages = pageCount(pdf);
    ASSERT_GE(pages, 4);
    // Finding "COLONNA A" on page 2 shows the table header is repeated on its continuation page.
    EXPECT_TRUE(pageText(pdf, 2).contains(QStringLiteral("COLONNA A")));
    EXPECT_TRUE(pageText(pdf, 2).contains(QStringLiteral("riga 90")) ||
                pageText(pdf, 3).contains(QStringLiteral("riga 90")));
    QString all;
    for (int page = 1; page <= pages; ++page)
        all += pageText(pdf, page);
    // "parola399" ends each copy of the text and may fall at a line end, hence both spellings.
    // Exactly 3 means no copy was lost or duplicated at a page break.
    EXPECT_EQ(all.count(QStringLiteral("parola399 ")) + all.count(QStringLiteral("parola399\n")), 3);
    // On the last page the page number equals the total.
    EXPECT_TRUE(all.contains(QStringLiteral("Pagina %1 / %1").arg(pages)));
}

TEST(PdfReportTest, RadarGeometry) {
    // Positions are the centre 95 plus or minus the radius 79.6, each shifted by 5. Axis 0 points
    // up: x = 95 - 5 = 90, y = 95 - 79.6 - 5 = 10.4. Axis 3 of 12 lies 3 × 30 = 90 degrees round,
    // to the right.
    EXPECT_NEAR(pdf::axisLabelPosition(0, 12).x(), 90, 1e-6);
    EXPECT_NEAR(pdf::axisLabelPosition(0, 12).y(), 10.4, 1e-6);
    EXPECT_NEAR(pdf::axisLabelPosition(3, 12).x(), 95 + 79.6 - 5, 1e-6);
    EXPECT_NEAR(pdf::axisLabelPosition(3, 12).y(), 90, 1e-6);
    EXPECT_NEAR(pdf::axisLabelPosition(6, 12).y(), 95 + 79.6 - 5, 1e-6);
    EXPECT_NEAR(pdf::axisLabelPosition(9, 12).x(), 10.4, 1e-6);
    EXPECT_NEAR(pdf::axisLabelPosition(4, 16).x(), 95 + 79.6 - 5, 1e-6); // 16 axes, 22.5 degrees apart

    // The drawing as paths: five rings, a spoke per axis, then the score polygon, clamped.
    QPicture picture;
    QPainter painter(&picture);
    // Score 7 and score -1 lie outside the scale and must be clamped.
    pdf::paintPdfRadar(painter, QSizeF(190, 190), {7, -1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    painter.end();
    // Replays the recorded picture onto a white image so single pixels can be sampled.
    QImage image(190, 190, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter onImage(&image);
    onImage.drawPicture(0, 0, picture);
    onImage.end();
    // The outer ring's corners on axes 0 and 3, and the polygon's vertex of score 7 on the outer ring.
    EXPECT_NE(image.pixelColor(95, qRound(95 - 64.6)), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(qFloor(95 + 64.6), 95), QColor(Qt::white));
    // Four pixels beyond the outer ring's top corner stay white, so the score-7 vertex did not
    // reach past the ring.
    EXPECT_EQ(image.pixelColor(95, qRound(95 - 64.6) - 4), QColor(Qt::white));
}

} // namespace

namespace {

// A photo-like logo of 3200 x 2400: colour ramps with grain, megabytes as PNG.
QByteArray bigLogo() {
    // RGB32 has no alpha, so every pixel is stored opaque.
    QImage image(3200, 2400, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A linear congruential step. Shifting by 28 keeps the top four bits, so grain ranges
            // from 0 to 15 and keeps the PNG from compressing small.
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28);
            line[x] = qRgb((x / 13 + grain) & 0xFF, (y / 10 + grain) & 0xFF, ((x + y) / 23) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100); // least compression: quick to make, still megabytes
    return bytes;
}

TEST(PdfReportTest, PicturesAreEmbeddedAtPrintResolutionAndWithoutLoss) {
    const QByteArray logo = bigLogo();
    // Guards the premise that the source logo is over 4 MB.
    ASSERT_GT(logo.size(), 4'000'000);
    AthleteSheet sheet = sheetWith({});
    const QByteArray pdf = report(sheet, logo);
    // A PDF under 200 KiB from a logo over 4 MB implies the picture was scaled down before
    // embedding.
    EXPECT_LT(pdf.size(), 200 * 1024);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines =
        poppler(QStringLiteral("pdfimages"), pdf, {QStringLiteral("-list")}).split(QLatin1Char('\n'));
    int images = 0;
    for (const QString& line : lines.mid(2)) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        // Header, separator and blank lines have fewer than 14 columns and are skipped.
        if (columns.size() < 14)
            continue;
        ++images;
        // Column 9 is the encoding, so "jpeg" would mean lossy storage. Columns 12 and 13 are
        // x-ppi and y-ppi, capped at print resolution with one unit of rounding slack.
        EXPECT_NE(columns[9], QStringLiteral("jpeg")) << line.toStdString();
        EXPECT_LE(columns[12].toInt(), 301) << line.toStdString();
        EXPECT_LE(columns[13].toInt(), 301) << line.toStdString();
    }
    EXPECT_GE(images, 10); // logo and footer picture on each of five pages
}

TEST(PdfReportTest, TheReportIsBuiltOffTheCallersThread) {
    // 2000 words in each of two notes make the layout long enough for the timer to fire during it.
    QString notes;
    for (int i = 0; i < 2000; ++i)
        notes += QStringLiteral("parola%1 ").arg(i);
    AthleteSheet sheet =
        sheetWith({{QStringLiteral("notePreliminari"), notes}, {QStringLiteral("noteFinali"), notes}});
    QCoro::Task<QByteArray> task = PdfExportService().build(sheet, std::nullopt);
    EXPECT_FALSE(task.isReady()); // nothing of the work ran on this thread before it returned
    sheet.setField(QStringLiteral("noteFinali"), QString()); // the coach goes on editing meanwhile
    int ticks = 0;
    // The 1 ms timer only counts timeouts, which fire while awaitTask runs the event loop.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    const QByteArray pdf = awaitTask(std::move(task));
    EXPECT_GT(ticks, 0); // the event loop ran while the report was laid out
    // "parola1999" is the last word of the notes, so the text was laid out in full.
    EXPECT_TRUE(allText(pdf).contains(QStringLiteral("parola1999")));
    // After the build and the edit, the sheet still holds exactly the catalogue of assessments.
    EXPECT_EQ(sheet.assessments().size(), allAssessmentDefinitions().size());
}

} // namespace
