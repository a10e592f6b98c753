/*
 * Checks that saving and printing a sheet report go through the process-wide file-dialog and print
 * services, using fakes that record each request. Saving asks for a path, proposing a name built
 * from surname, name and season, then writes the PDF there. Printing hands the PDF bytes and the
 * same name to the print service. The report is built from the sheet's current values.
 */
#include "support/await_task.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/poppler.h"
#include "ui/editor/sheet_report_output.h"
#include "ui/platform/print_service.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

TEST(SheetReportOutputTest, SaveAndPrintGoThroughTheirServices) {
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    // Keeps the bytes and job name of the last print request.
    struct FakePrinting : PrintService {
        QByteArray pdf;
        QString jobName;
        QCoro::Task<void> printPdf(QByteArray bytes, QString name) override {
            pdf = std::move(bytes);
            jobName = std::move(name);
            co_return;
        }
    };
    auto printing = std::make_unique<FakePrinting>();
    // A reference is kept because ownership moves into setInstance on the next line.
    FakePrinting& printed = *printing;
    PrintService::setInstance(std::move(printing));

    const Timestamp now = Timestamp::now();
    AthleteSheet sheet({.id = QStringLiteral("1"),
                        .createdAt = now,
                        .updatedAt = now,
                        .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")},
                                   {QStringLiteral("nome"), QStringLiteral("Mario")},
                                   {QStringLiteral("stagione"), QStringLiteral("2025")}}});
    // A cancelled dialog writes nothing.
    awaitTask(saveSheetReport(sheet, std::nullopt));
    // Only the second save request gets a path.
    dialogs.savePathAnswers = {QStringLiteral("scheda.pdf")};
    awaitTask(saveSheetReport(sheet, std::nullopt));
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].title, QStringLiteral("Salva scheda atleta"));
    // The proposed name is surname, name and "S" plus the season, joined by underscores.
    EXPECT_EQ(dialogs.asked[1].proposedName, QStringLiteral("Rossi_Mario_S2025.pdf"));
    EXPECT_TRUE(pageText(readFileBytes(QStringLiteral("scheda.pdf")), 1).contains(QStringLiteral("Rossi")));

    // Unsaved edits are in the report.
    sheet.setField(QStringLiteral("cognome"), QStringLiteral("Verdi"));
    awaitTask(printSheetReport(sheet, std::nullopt));
    // The job name follows the edited surname too.
    EXPECT_EQ(printed.jobName, QStringLiteral("Verdi_Mario_S2025.pdf"));
    EXPECT_TRUE(pageText(printed.pdf, 1).contains(QStringLiteral("Verdi")));
}

} // namespace
