// Writes the reports of the sample sheets into a folder, one PDF each, so that two builds of the
// program can be compared by what a reader sees (scripts/report-identity).

#include "core/report/pdf_export_service.h"
#include "core/report/report_sheets.h"
#include "support/await_task.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

using namespace deduvere;
using namespace deduvere::bench;

namespace {

// Same id and timestamp for every sheet built here, so two builds of the program get identical
// input.
AthleteSheet sheetWith(FieldMap fields) {
    const Timestamp time = Timestamp::fromMicroseconds(1700000000000000LL);
    return AthleteSheet(
        {.id = QStringLiteral("1"), .createdAt = time, .updatedAt = time, .fields = std::move(fields)});
}

// A logo larger than print resolution, so that it is scaled down.
QByteArray gradientLogo() {
    // Channel values stay within 0..255: x / 4 reaches 199, y / 3 reaches 199 and (x + y) / 6
    // reaches (799 + 599) / 6 = 233.
    QImage image(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x / 4, y / 3, (x + y) / 6));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Non-Latin names, CRLF, no-break spaces and a word longer than any cell.
AthleteSheet hostileSheet() {
    AthleteSheet sheet = fullReportSheet();
    sheet.setField(QStringLiteral("cognome"), QStringLiteral("Παπαδόπουλος Иванов"));
    sheet.setField(QStringLiteral("nome"), QStringLiteral("محمد 王小明"));
    sheet.setField(QStringLiteral("societa"), QStringLiteral("Società\u00A0Arcieri\u202FSan Marco"));
    sheet.setField(QStringLiteral("notePreliminari"),
                   QStringLiteral("Prima riga\r\nSeconda riga\r\n\r\nDopo una riga vuota ") +
                       QStringLiteral("Lunghissimaparola").repeated(12));
    // Takes the first assessment's id, so the full sheet must have at least one assessment.
    const QString id = sheet.assessments().begin()->first;
    sheet.a(id).notes = QStringLiteral("Parolasenzaspazi").repeated(8) + QStringLiteral(" e poi 日本語");
    return sheet;
}

QByteArray report(const AthleteSheet& sheet, std::optional<QByteArray> logo = std::nullopt) {
    return test::awaitTask(PdfExportService().build(sheet, std::move(logo)));
}

} // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication is built, so it runs with the offscreen platform and no display;
    // a gui application is used for fonts and images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Exactly one argument, the output folder; otherwise a usage line and exit code 2.
    if (argc != 2) {
        std::fputs("usage: report_samples FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    QString notes;
    // 2000 distinct words, parola0 to parola1999, each followed by a space.
    for (int i = 0; i < 2000; ++i)
        notes += QStringLiteral("parola%1 ").arg(i);
    // Every report is built before any file is written; empty-bad-logo hands the builder bytes
    // that are no image, and long-words puts the same 2000 words in two note fields.
    const std::pair<const char*, QByteArray> samples[] = {
        {"full", report(fullReportSheet())},
        {"long-note", report(longNoteReportSheet())},
        {"empty-bad-logo", report(sheetWith({{QStringLiteral("stagione"), QStringLiteral("2025")},
                                             {QStringLiteral("dataScheda"), QStringLiteral("2025-03-05")}}),
                                  QByteArray("not an image"))},
        {"hostile-logo", report(hostileSheet(), gradientLogo())},
        {"long-words", report(sheetWith({{QStringLiteral("notePreliminari"), notes},
                                         {QStringLiteral("noteFinali"), notes}}))},
    };
    for (const auto& [name, bytes] : samples) {
        QFile file(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf")));
        // A failed open or a short write stops with exit code 1; files already written stay in the
        // folder.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
