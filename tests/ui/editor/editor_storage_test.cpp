/*
 * Checks that the athlete editor never changes stored values just by showing them, even text a Qt
 * control would convert, and that an edit stores what the control holds. A sheet is built with one
 * of several convertible texts in every editor text field and every assessment note, then saved.
 * Its rows are snapshotted with values in hex. The snapshot is compared after the page browses
 * every section and is destroyed.
 */
#include "core/sheet/assessment_definitions.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/editor/form_fields.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Texts a text control converts when it is given them: CRLF, no-break spaces, line and
// paragraph separators, tabs; and one longer than a one-line control holds by default.
const QString longValue = QString(40000, QLatin1Char('x')) + QStringLiteral("fine");
// Cycled through by a running index, so neighbouring fields get different kinds of text.
const QStringList convertibleValues{
    QStringLiteral("riga uno\r\nriga due\r\n"),
    QStringLiteral("Anna\u00A0Maria\u00A0"),
    QStringLiteral("uno\u2028due\u2029tre"),
    QStringLiteral("\tcolonna\t\tcolonna"),
    longValue,
};

// Every field key the editor shows as a text field.
QStringList editorFieldKeys() {
    // A probe sheet with only an id. Every section is selected before collecting, so each
    // section's fields exist, and the "field-" prefix is stripped to give the key.
    auto sheet = std::make_shared<AthleteSheet>(SheetValues{.id = QStringLiteral("probe")});
    AthleteFormPage page(
        sheet, [] {}, BrandingSettings());
    QStringList keys;
    for (int section = 0; section < 5; ++section)
        page.selectSection(section);
    for (FormField* field : page.findChildren<FormField*>())
        keys << field->objectName().mid(QStringLiteral("field-").size());
    return keys;
}

// A sheet whose every text field and every note holds one of the convertible values.
std::shared_ptr<AthleteSheet> convertibleSheet() {
    // n keeps counting into the assessment loop, so the notes continue the rotation, and n % 6
    // gives scores 0 to 5.
    FieldMap fields;
    int n = 0;
    for (const QString& key : editorFieldKeys())
        fields.insertOrAssign(key, convertibleValues[n++ % convertibleValues.size()]);
    // Overrides whatever rotation value this key got, so the one-line field surely holds the long
    // text.
    fields.insertOrAssign(QStringLiteral("luogoNascita"), longValue); // a one-line field
    fields.insertOrAssign(QStringLiteral("dataScheda"), QStringLiteral("2024-03-05"));
    AssessmentMap entries;
    for (const AssessmentDefinition& item : allAssessmentDefinitions())
        entries.insertOrAssign(item.id, AssessmentEntry{n % 6, QStringLiteral("M"),
                                                        convertibleValues[n++ % convertibleValues.size()]});
    // Created and updated share one fixed time; the first test checks updatedAt is untouched.
    const Timestamp then = Timestamp::fromLocal(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    return std::make_shared<AthleteSheet>(SheetValues{.id = QStringLiteral("imported"),
                                                      .createdAt = then,
                                                      .updatedAt = then,
                                                      .fields = std::move(fields),
                                                      .assessments = std::move(entries),
                                                      .isImported = true});
}

// Every stored row of the sheet, values as hexadecimal bytes.
QStringList storedRows(SqliteFile& file) {
    // hex() compares the stored bytes exactly, so a changed line ending or space cannot pass as
    // equal text.
    QStringList rows =
        file.rows(QStringLiteral("SELECT id, created_at, updated_at, is_imported FROM athlete_sheets"));
    rows << file.rows(QStringLiteral("SELECT field_key, hex(value) FROM athlete_fields ORDER BY field_key"));
    rows << file.rows(QStringLiteral(
        "SELECT assessment_id, score, priority, hex(notes) FROM assessments ORDER BY assessment_id"));
    return rows;
}

// The rows are saved and snapshotted first, and more than 100 rows shows the sheet is far from
// empty. Sections are visited forward, backward and out of order. No save may be scheduled and
// updatedAt must not move. Then the page is destroyed and pending work drained, and the rows must
// be byte-identical.
TEST(EditorStorageTest, ShowingASheetNeverRewritesItsValues) {
    auto sheet = convertibleSheet();
    const Timestamp updatedAt = sheet->updatedAt();
    AthleteRepository repository;
    awaitTask(repository.save(*sheet));
    SqliteFile file;
    const QStringList before = storedRows(file);
    ASSERT_GT(before.size(), 100);

    // The page's save callback writes the shared sheet through the same repository.
    auto save = [sheet, &repository] { repository.save(*sheet); };
    QMainWindow window;
    window.resize(1280, 900);
    auto* page = new AthleteFormPage(sheet, save, BrandingSettings());
    window.setCentralWidget(page);
    window.show();
    for (const int section : {0, 1, 2, 3, 4, 3, 2, 1, 0, 4, 0}) {
        page->selectSection(section);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(page->saveTimer().isActive());
    EXPECT_EQ(sheet->updatedAt(), updatedAt);
    delete page; // closing saves
    drainPendingWork();
    EXPECT_EQ(storedRows(file), before);
}

// The field starts as the long text plus "2", longer than a QLineEdit's default 32767-character
// limit. After End and "!", the sheet holds the whole text plus "2!", so nothing was cut, and the
// edit schedules a save.
TEST(EditorStorageTest, AnEditWritesWhatTheControlHolds) {
    auto sheet = convertibleSheet();
    QMainWindow window;
    auto* page = new AthleteFormPage(
        sheet, [] {}, BrandingSettings());
    window.setCentralWidget(page);
    window.show();
    auto* place = page->findChild<FormField*>(QStringLiteral("field-luogoNascita"));
    ASSERT_NE(place, nullptr);
    // A value changed behind the shown control reaches it on the next showing of its section.
    sheet->setField(QStringLiteral("luogoNascita"), longValue + QStringLiteral("2"));
    page->selectSection(0);
    QTest::keyClick(place->editor(), Qt::Key_End);
    QTest::keyClicks(place->editor(), QStringLiteral("!"));
    EXPECT_EQ(sheet->f(QStringLiteral("luogoNascita")), longValue + QStringLiteral("2!"));
    EXPECT_TRUE(page->saveTimer().isActive());
}

} // namespace
