/*
 * Drives the athlete editor page through its widgets and checks what lands in the sheet: layout
 * switches at width thresholds, each form field writing its own key, assessment rows, autosave
 * timing, photo picking, date fields, PDF errors, wheel handling and theme colours. The Editor
 * fixture puts an AthleteFormPage in a shown QMainWindow over a shared AthleteSheet and counts
 * calls to the page's save callback. Tests find child widgets by object name, act on them, then
 * read the sheet directly. Many checks first run processEvents or waitUntil, because layout,
 * deferred saves and coroutine-driven dialogs finish on the event loop.
 */
#include "core/errors.h"
#include "support/await_task.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/widget_helpers.h"
#include "ui/charts/radar_chart.h"
#include "ui/editor/assessment_row.h"
#include "ui/editor/assessment_table.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/editor/athlete_identity.h"
#include "ui/editor/athlete_plan.h"
#include "ui/editor/date_field.h"
#include "ui/editor/form_fields.h"
#include "ui/editor/navigation_bar.h"
#include "ui/kit/buttons.h"
#include "ui/theme/icons.h"
#include "ui/theme/theme.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Builds a sheet with id "1", no fields, and the same instant for creation and update. It is
// shared so the page and the test read and write one object.
std::shared_ptr<AthleteSheet> emptySheet() {
    const Timestamp now = Timestamp::now();
    return std::make_shared<AthleteSheet>(SheetValues{.id = QStringLiteral("1"), .createdAt = now, .updatedAt = now, .fields = {}});
}

// The page in a window of the given width, counting saves.
struct Editor {
    // The default width of 1280 is above the 900 px rail threshold tested below, so the rail shows
    // unless a test passes a narrower width. The height is always 900.
    explicit Editor(int width = 1280, std::shared_ptr<AthleteSheet> sheetToEdit = emptySheet())
        : sheet(std::move(sheetToEdit)) {
        window.resize(width, 900);
        // The save callback captures this, so an Editor must stay where it was built. Once set as
        // the central widget, the page is owned by the window.
        page = new AthleteFormPage(sheet, [this] { ++saves; }, BrandingSettings(QStringLiteral("Arcieri"), std::nullopt));
        window.setCentralWidget(page);
        window.show();
        // Lets the show and the first layout pass run, so sizes and visibility are settled before
        // any assertion.
        QCoreApplication::processEvents();
    }

    // Returns every FormField under the given section in findChildren order, which is why callers
    // sort before comparing.
    QList<FormField*> fields(int section) const { return page->section(section)->findChildren<FormField*>(); }

    std::shared_ptr<AthleteSheet> sheet;
    QMainWindow window;
    AthleteFormPage* page;
    // Number of times the page has called its save callback.
    int saves = 0;
};

// Keys go to the field's inner editor, so the page sees the same edit signals that real typing
// produces.
void typeInto(FormField* field, const QString& text) {
    QTest::keyClicks(field->editor(), text);
}

TEST(EditorTest, NavigationFollowsTheWindowWidth) {
    // 899 and 900 bracket the threshold: the rail shows from 900 up and the bottom bar below it.
    // The streamed width labels any failing case.
    for (const auto& [width, rail] : {std::pair{899, false}, std::pair{900, true}, std::pair{1400, true}}) {
        Editor editor(width);
        EXPECT_EQ(editor.page->findChild<NavigationBar*>(QStringLiteral("navigation-rail"))->isVisible(), rail) << width;
        EXPECT_EQ(editor.page->findChild<NavigationBar*>(QStringLiteral("navigation-bar"))->isVisible(), !rail) << width;
    }
    // Resizing across the threshold switches at once and keeps the section.
    Editor editor(1000);
    // The section is chosen while the rail is showing, so the bar that appears after the resize
    // must have taken over the selection.
    editor.page->selectSection(3);
    editor.window.resize(800, 900);
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor.page->findChild<NavigationBar*>(QStringLiteral("navigation-bar"))->isVisible());
    EXPECT_EQ(editor.page->findChild<NavigationBar*>(QStringLiteral("navigation-bar"))->selected(), 3);
}

// The focus ring follows the section a click chose, instead of staying on the one it left.
TEST(EditorTest, AClickedSectionTakesTheFocusFromTheOneItLeaves) {
    Editor editor;
    // Focus only moves on click inside an active window, so the test waits for activation before
    // clicking.
    editor.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.window));
    const QList<QAbstractButton*> entries =
        editor.page->findChild<NavigationBar*>(QStringLiteral("navigation-rail"))->findChildren<QAbstractButton*>();
    // Tab focus gives entry 0 a visible focus ring, which the click on entry 1 must take away.
    entries[0]->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(entries[1], Qt::LeftButton);
    EXPECT_TRUE(entries[1]->hasFocus());
    EXPECT_FALSE(entries[0]->hasFocus());
    EXPECT_EQ(editor.page->findChild<NavigationBar*>(QStringLiteral("navigation-rail"))->selected(), 1);
}

TEST(EditorTest, WidthRulesOfTheSections) {
    // Below its threshold each rule returns its input, meaning one field per full-width line. From
    // the threshold it returns a fixed column width: 800→260, 700→226, 760→375.
    EXPECT_EQ(fiveFieldWidth(799), 799);
    EXPECT_EQ(fiveFieldWidth(800), 260);
    EXPECT_EQ(signatureWidth(699), 699);
    EXPECT_EQ(signatureWidth(700), 226);
    EXPECT_EQ(gridCellWidth(759), 759);
    EXPECT_EQ(gridCellWidth(760), 375);

    // The sections on their own, at exactly the widths of the rules.
    auto sheet = emptySheet();
    // The sections are built on their own, outside any page, with a change callback that does
    // nothing.
    const FormContext context{*sheet, [] {}};
    AssessmentTable table({QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("R")}, fundamentalsDefinitions(), *sheet,
                          [] {}, new QWidget);
    table.show();
    for (const auto& [width, compact] : {std::pair{759, true}, std::pair{760, false}}) {
        // The 3000 px height keeps rows from being squeezed. At 759 the table goes compact, hides
        // the column headers, and every row turns compact with it.
        table.resize(width, 3000);
        QCoreApplication::processEvents();
        EXPECT_EQ(table.isCompact(), compact) << width;
        EXPECT_EQ(table.findChild<QWidget*>(QStringLiteral("column-headers"))->isHidden(), compact);
        EXPECT_EQ(table.rows().front()->isCompact(), compact);
    }

    // Personal block: one per line with the photo below under 800, two per line beside it from 800.
    IdentitySection identity(context, [] {}, [] {});
    identity.show();
    QWidget* name = identity.findChild<FormField*>(QStringLiteral("field-nome"));
    QWidget* surname = identity.findChild<FormField*>(QStringLiteral("field-cognome"));
    QWidget* photo = identity.findChild<QWidget*>(QStringLiteral("photo-box"));
    for (const int width : {799, 800}) {
        // heightForWidth gives the section the height its layout needs at that width, so no field
        // is clipped.
        identity.resize(width, identity.heightForWidth(width));
        QCoreApplication::processEvents();
        if (width < 800) {
            EXPECT_EQ(name->width(), 799);
            EXPECT_GT(surname->y(), name->y());
            EXPECT_GT(photo->y(), identity.findChild<FormField*>(QStringLiteral("field-idAtleta"))->y());
        } else {
            // From 800 px a 230 px photo column is taken off and the rest is split in two, less an
            // 8 px gap: (800 − 230) / 2 − 8 = 277. The photo sits at x = 800 − 218 = 582, level
            // with the top.
            EXPECT_EQ(name->width(), (800 - 230) / 2 - 8);
            EXPECT_EQ(surname->y(), name->y());
            EXPECT_EQ(photo->x(), 800 - 218);
            EXPECT_EQ(photo->y(), 0);
        }
    }

    // Sports profile cells and signature fields follow their rules as laid out.
    auto* coach = identity.findChild<FormField*>(QStringLiteral("field-tecnico"));
    // The coach field sits in a profile grid cell, so it follows gridCellWidth: full width at 759,
    // 375 at 760.
    identity.resize(759, identity.heightForWidth(759));
    QCoreApplication::processEvents();
    EXPECT_EQ(coach->width(), 759);
    identity.resize(760, identity.heightForWidth(760));
    QCoreApplication::processEvents();
    EXPECT_EQ(coach->width(), 375);
    PlanSection plan(context);
    plan.show();
    auto* signature = plan.findChild<FormField*>(QStringLiteral("field-firmaAtleta"));
    for (const auto& [width, expected] : {std::pair{699, 699}, std::pair{700, 226}}) {
        // The size hint's height is enough for the plan's whole layout at either width.
        plan.resize(width, plan.sizeHint().height());
        QCoreApplication::processEvents();
        EXPECT_EQ(signature->width(), expected) << width;
    }
}

TEST(EditorTest, EveryFieldWritesItsKey) {
    // Keys of section 0 are listed one by one. The other sections' keys are built from name
    // patterns below.
    const QStringList identity{"nome", "cognome", "dataNascita", "luogoNascita", "telefono", "email", "societa", "idAtleta",
                               "tecnico", "categoria", "annoInizio", "sessioniSett", "oreSett", "volume",
                               "obiettivoStagione", "arco", "flettenti", "potenzaNominale", "drawWeight", "allungo",
                               "corda", "rest", "mirino", "stabilizzazione", "frecce", "punte", "accessori",
                               "notePreliminari"};
    QStringList execution;
    // Execution gives 4 × 3 = 12 "met" keys, plus sec3Azioni for 13 in all.
    for (int n = 1; n <= 4; ++n)
        for (const char* suffix : {"Ini", "Target", "Data"})
            execution << QStringLiteral("met%1%2").arg(n).arg(QString::fromLatin1(suffix));
    execution << QStringLiteral("sec3Azioni");
    QStringList plan;
    // The plan has 9 "plan" keys, 15 "smart" keys, 20 "ver" keys and 4 closing keys, 48 in all.
    for (int n = 1; n <= 3; ++n)
        for (const char* suffix : {"Area", "Obiettivo", "Azione"})
            plan << QStringLiteral("plan%1%2").arg(n).arg(QString::fromLatin1(suffix));
    for (int n = 1; n <= 3; ++n)
        for (const char* suffix : {"Obiettivo", "Misura", "Scadenza", "Stato", "Note"})
            plan << QStringLiteral("smart%1%2").arg(n).arg(QString::fromLatin1(suffix));
    for (int n = 1; n <= 4; ++n)
        for (const char* suffix : {"Data", "Focus", "Risultato", "Variazione", "Prossima"})
            plan << QStringLiteral("ver%1%2").arg(n).arg(QString::fromLatin1(suffix));
    plan << QStringLiteral("noteFinali") << QStringLiteral("firmaData") << QStringLiteral("firmaTecnico")
         << QStringLiteral("firmaAtleta");
    // Maps each section index to the exact set of keys its fields must write.
    const struct {
        int section;
        QStringList keys;
    } sections[] = {
        {0, identity},
        {1, {"sec2PuntiForza", "sec2Errori"}},
        {2, execution},
        {3, {"mentalPrima", "mentalDurante", "mentalErrore", "mentalDecisivi", "mentalReset", "mentalCue"}},
        {4, plan},
    };
    Editor editor;
    for (const auto& section : sections) {
        // Each section is selected before its fields are typed into, as a user would.
        editor.page->selectSection(section.section);
        QStringList found;
        for (FormField* field : editor.fields(section.section)) {
            // mid(6) drops the six-character "field-" prefix, so "field-nome" gives "nome".
            const QString key = field->objectName().mid(6);
            found << key;
            typeInto(field, QStringLiteral("v"));
            // Fields start empty, so one typed character must store exactly "v" under that field's
            // own key.
            EXPECT_EQ(editor.sheet->f(key), QStringLiteral("v")) << key.toStdString();
        }
        found.sort();
        QStringList expected = section.keys;
        expected.sort();
        // Comparing sorted lists proves each expected key has one field and no extra field exists,
        // whatever the child order. A duplicated key would show as an extra entry.
        EXPECT_EQ(found, expected) << section.section;
    }
    // The header's season field and the labels of a few fields.
    typeInto(editor.page->findChild<FormField*>(QStringLiteral("field-stagione")), QStringLiteral("2025"));
    // The season field lives in the page header, not in a section, so it is found on the whole
    // page.
    EXPECT_EQ(editor.sheet->f(QStringLiteral("stagione")), QStringLiteral("2025"));
    editor.page->selectSection(4);
    EXPECT_EQ(editor.page->findChild<FormField*>(QStringLiteral("field-smart2Scadenza"))->label(), QStringLiteral("Scadenza"));
    EXPECT_EQ(editor.page->findChild<FormField*>(QStringLiteral("field-ver4Prossima"))->label(), QStringLiteral("Prossima verifica"));
    EXPECT_EQ(editor.page->findChild<FormField*>(QStringLiteral("field-plan3Azione"))->label(), QStringLiteral("Azione / esercizio"));
    EXPECT_EQ(editor.page->findChild<QLabel*>(QStringLiteral("scale-legend"))->text(),
              QStringLiteral("Scala: 1 = critico / non stabile · 2 = debole · 3 = adeguato · 4 = solido · 5 = consolidato.  "
                             "Priorità: A = alta, M = media, B = bassa."));
}

TEST(EditorTest, CheckMarksAreIndependent) {
    Editor editor;
    auto* olympic = editor.page->findChild<QCheckBox*>(QStringLiteral("check-divOlimpico"));
    auto* compound = editor.page->findChild<QCheckBox*>(QStringLiteral("check-divCompound"));
    EXPECT_EQ(editor.page->findChild<QCheckBox*>(QStringLiteral("check-divTrad"))->text(), QStringLiteral("Tradiz."));
    olympic->click();
    compound->click();
    EXPECT_TRUE(editor.sheet->c(QStringLiteral("divOlimpico")));
    EXPECT_TRUE(editor.sheet->c(QStringLiteral("divCompound")));
    // Unchecking sets the flag to false, but the key stays in checks() rather than being removed.
    compound->click();
    EXPECT_TRUE(editor.sheet->c(QStringLiteral("divOlimpico")));
    EXPECT_FALSE(editor.sheet->c(QStringLiteral("divCompound")));
    EXPECT_TRUE(editor.sheet->checks().contains(QStringLiteral("divCompound")));
}

TEST(EditorTest, RowsEditTheirEntryAndFollowSectionSwitches) {
    Editor editor;
    editor.page->selectSection(1);
    auto* table = qobject_cast<AssessmentTable*>(editor.page->section(1));
    AssessmentRow* first = table->rows().front();
    // setCurrentIndex does not emit activated, so the test emits it by hand, as a user's choice
    // would. The row stores values only on activation.
    const int three = first->scoreSelector()->findText(QStringLiteral("3"));
    first->scoreSelector()->setCurrentIndex(three);
    emit first->scoreSelector()->activated(three);
    // The selector shows "M - Media" while the sheet stores only the code "M".
    const int medium = first->prioritySelector()->findText(QStringLiteral("M - Media"));
    first->prioritySelector()->setCurrentIndex(medium);
    emit first->prioritySelector()->activated(medium);
    QTest::keyClicks(first->notesField(), QStringLiteral("nota"));
    // The first row of section 1 writes entry sec2_01 with the score, the priority code and the
    // notes typed.
    EXPECT_EQ(editor.sheet->a(QStringLiteral("sec2_01")), (AssessmentEntry{3, QStringLiteral("M"), QStringLiteral("nota")}));
    // The section's radar takes its first value from row 1's score.
    EXPECT_EQ(table->radar()->values().front(), 3);
    // The title joins the fixed "DEDUVERE - " with the branding name "Arcieri", upper-cased.
    EXPECT_EQ(editor.page->findChild<QLabel*>(QStringLiteral("editor-title"))->text(), QStringLiteral("DEDUVERE - ARCIERI"));

    // The sheet is changed behind the widgets. The execution rows must therefore read the sheet
    // when their section is selected, not only when built.
    editor.sheet->a(QStringLiteral("sec3_01")).notes = QStringLiteral("esecuzione");
    editor.page->selectSection(2);
    auto* execution = qobject_cast<AssessmentTable*>(editor.page->section(2));
    EXPECT_EQ(execution->rows().front()->notesField()->toPlainText(), QStringLiteral("esecuzione"));
    // Section 2 has 12 rows, matching the 12 "met" field triples.
    EXPECT_EQ(execution->rows().size(), 12u);
    editor.page->selectSection(1);
    // Returning to section 1 must show the edits made through the widgets, not reset them.
    EXPECT_EQ(first->notesField()->toPlainText(), QStringLiteral("nota"));
    EXPECT_EQ(first->scoreSelector()->currentText(), QStringLiteral("3"));

    // Stored values outside the choices show empty and stay stored.
    editor.sheet->a(QStringLiteral("sec2_02")) = {9, QStringLiteral("Z"), {}};
    // Reselecting refreshes the rows from the sheet. Score 9 and priority "Z" match no item, so
    // both selectors show blank, yet the sheet keeps the value 9.
    editor.page->selectSection(1);
    EXPECT_EQ(table->rows()[1]->scoreSelector()->currentText(), QString());
    EXPECT_EQ(table->rows()[1]->prioritySelector()->currentText(), QString());
    EXPECT_EQ(editor.sheet->a(QStringLiteral("sec2_02")).score, 9);
    EXPECT_EQ(qobject_cast<AssessmentTable*>(editor.page->section(1))->rows().size(), 12u);
}

TEST(EditorTest, CompactRowsCarryLabels) {
    Editor editor(700); // sections narrower than 760
    editor.page->selectSection(3);
    QCoreApplication::processEvents();
    auto* table = qobject_cast<AssessmentTable*>(editor.page->section(3));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isCompact());
    // Section 3 holds 16 rows.
    EXPECT_EQ(table->rows().size(), 16u);
    QStringList labels;
    // Only visible labels are taken: in compact form each row shows its question plus captions
    // that the hidden header row would otherwise carry.
    for (QLabel* label : table->rows().front()->findChildren<QLabel*>())
        if (!label->isHidden())
            labels << label->text();
    EXPECT_EQ(labels, (QStringList{"1. Motivazione e qualità dell’impegno in allenamento", "Val. 1–5", "Priorità",
                                   "Osservazioni / correzioni"}));
    EXPECT_EQ(table->rows().front()->scoreSelector()->width(), 88);
}

TEST(EditorTest, AutosaveWaitsForAPauseAndClosingSavesAtOnce) {
    // Held in a unique_ptr so the page can be deleted mid-test, while the counter stays readable
    // until the fixture dies.
    auto editor = std::make_unique<Editor>();
    FormField* name = editor->page->findChild<FormField*>(QStringLiteral("field-nome"));
    // 50 ms between keys is well under the 450 ms interval, so each key restarts the timer and
    // nothing is saved while typing.
    for (const QChar c : QStringLiteral("Mario")) {
        QTest::keyClicks(name->editor(), QString(c));
        QTest::qWait(50);
    }
    EXPECT_EQ(editor->saves, 0);
    EXPECT_TRUE(editor->page->saveTimer().isActive());
    EXPECT_EQ(editor->page->saveTimer().interval(), 450);
    // The header's athlete label follows the name at once, before any save.
    EXPECT_EQ(editor->page->findChild<QLabel*>(QStringLiteral("editor-athlete"))->text(), QStringLiteral("Mario"));
    // After the pause exactly one save happens.
    waitUntil([&] { return editor->saves == 1; }, 2000);

    // The new key restarts the timer. After 100 ms a save is still pending.
    QTest::keyClicks(name->editor(), QStringLiteral("x"));
    QTest::qWait(100);
    // Pointers are taken before the page goes, so the counter can still be read afterwards.
    int* saves = &editor->saves;
    Editor* raw = editor.get();
    delete raw->page; // closing the page
    // Deleting the page with a save pending must save synchronously, raising the count from 1 to
    // 2.
    EXPECT_EQ(*saves, 2);
    // Waiting past the 450 ms interval shows that no leftover timer saves a second time.
    QTest::qWait(600);
    EXPECT_EQ(*saves, 2);
}

TEST(EditorTest, PhotoIsPickedKeptOnCancelAndRemoved) {
    // The fake returns queued answers for path requests and records each request in asked.
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    Editor editor;
    auto* box = editor.page->findChild<QWidget*>(QStringLiteral("photo-box"));
    auto* remove = editor.page->findChild<QWidget*>(QStringLiteral("remove-athlete-photo"));
    EXPECT_TRUE(remove->isHidden());

    writeFileBytes(QStringLiteral("not-an-image.png"), "not an image");
    // The first pick returns the file and the second returns nullopt, which stands for a cancel.
    dialogs.openPathAnswers = {QStringLiteral("not-an-image.png"), std::nullopt};
    // A click inside the photo box opens the picker.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 150));
    // The file is read asynchronously, so the test waits for the bytes to reach the sheet.
    waitUntil([&] { return editor.sheet->photoBytes().has_value(); });
    EXPECT_EQ(editor.sheet->photoBytes(), QByteArray("not an image"));
    EXPECT_FALSE(qobject_cast<PhotoBox*>(box)->showsPhoto()); // bytes that are no image: the empty box
    // The open dialog's filter offers six name patterns.
    EXPECT_EQ(dialogs.asked.back().filter.patterns.size(), 6);
    EXPECT_FALSE(remove->isHidden());

    // This second click consumes the nullopt answer, so the pick is cancelled.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 150));
    waitUntil([&] { return dialogs.asked.size() == 2; });
    // Runs any continuation left after the cancel, so the check below cannot pass only because
    // work is still queued.
    drainPendingWork();
    EXPECT_EQ(editor.sheet->photoBytes(), QByteArray("not an image"));

    // Removing clears the bytes synchronously, hides the button and starts the autosave timer.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_FALSE(editor.sheet->photoBytes().has_value());
    EXPECT_EQ(dialogs.asked.size(), 2u); // removing opens no dialog
    EXPECT_TRUE(remove->isHidden());
    EXPECT_TRUE(editor.page->saveTimer().isActive());

    // A picture is decoded at the box's size off the UI thread, then shown.
    QByteArray photo;
    // A 1200×900 image is encoded as JPEG in memory, giving real image bytes to pick.
    QBuffer buffer(&photo);
    buffer.open(QIODevice::WriteOnly);
    QImage(1200, 900, QImage::Format_RGB32).save(&buffer, "JPEG");
    writeFileBytes(QStringLiteral("photo.jpg"), photo);
    dialogs.openPathAnswers = {QStringLiteral("photo.jpg")};
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 150));
    waitUntil([&] { return qobject_cast<PhotoBox*>(box)->showsPhoto(); });
    EXPECT_EQ(editor.sheet->photoBytes(), photo);
}

TEST(EditorTest, DateFieldShowsOnlyIsoDates) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"2024-03-05", "05/03/2024"}, {"2024-03-05T10:30:00", "05/03/2024"}, {"5/3/2024", "Seleziona data"},
                 {"", "Seleziona data"}};
    for (const auto& c : cases) {
        QString stored = QString::fromLatin1(c.stored);
        // The field reads through the getter and writes through the setter over a local string.
        // The third callback is the change notification.
        DateField field([&] { return stored; }, [&](const QString& text) { stored = text; }, [] {});
        EXPECT_EQ(field.shownText(), QString::fromLatin1(c.shown));
    }
    EXPECT_EQ(DateField::firstSelectableDate(), QDate(1900, 1, 1));
    // The upper bound is 31 December, twenty years after the current year.
    EXPECT_EQ(DateField::lastSelectableDate(), QDate(QDate::currentDate().year() + 20, 12, 31));
}

} // namespace

namespace {

// The dialog service is replaced by one whose save chooser fails.
TEST(EditorTest, PdfActionFailuresAreReportedWhileTheEditorIsShown) {
    struct FailingDialogs : FileDialogService {
        QCoro::Task<std::optional<QString>> choosePathToOpen(QString, FileFilter) override { co_return std::nullopt; }
        QCoro::Task<std::optional<QString>> choosePathToSave(QString, QString) override {
            // The co_return makes this body a coroutine, so the throw is carried by the task to
            // whoever awaits it rather than raised at the call.
            throw AppError(QStringLiteral("disco pieno"));
            co_return std::nullopt;
        }
        QCoro::Task<std::optional<QString>> chooseFolder(QString) override { co_return std::nullopt; }
    };
    // setInstance replaces the process-wide service before the editor below is built, so its PDF
    // action uses the failing one.
    FileDialogService::setInstance(std::make_unique<FailingDialogs>());
    Editor editor;
    buttonWithText(editor.page, QStringLiteral("Salva PDF"))->click();
    // The message must join the page's PDF error prefix with the AppError's own text.
    waitUntil([&] {
        auto* message = editor.window.findChild<QLabel*>(QStringLiteral("transient-message"));
        return message && message->isVisible() &&
               message->text() == QStringLiteral("Errore durante il salvataggio del PDF: disco pieno");
    });
}

} // namespace

namespace {

TEST(EditorTest, PickingADateStoresItInIsoForm) {
    QString stored = QStringLiteral("5/3/2024");
    int changes = 0;
    // The stored text is not ISO, so the field shows the placeholder and the picker opens on
    // today.
    DateField field([&] { return stored; }, [&](const QString& text) { stored = text; }, [&] { ++changes; });
    field.show();
    // The first pass cancels and the second accepts. Only the accepted pick may store a value and
    // count a change.
    for (const bool accept : {false, true}) {
        QTest::mouseClick(&field, Qt::LeftButton);
        QWidget* picker = nullptr;
        // The picker is a child dialog named "date-picker". The assignment inside the condition
        // keeps it for the code below.
        waitUntil([&] { return (picker = field.findChild<QWidget*>(QStringLiteral("date-picker"))) && picker->isVisible(); });
        auto* calendar = picker->findChild<QCalendarWidget*>();
        EXPECT_EQ(calendar->selectedDate(), QDate::currentDate()); // nothing shown: today
        EXPECT_EQ(calendar->minimumDate(), QDate(1900, 1, 1));
        EXPECT_EQ(calendar->maximumDate(), QDate(QDate::currentDate().year() + 20, 12, 31));
        calendar->setSelectedDate(QDate(2025, 1, 9));
        if (accept)
            qobject_cast<QDialog*>(picker)->accept();
        else
            qobject_cast<QDialog*>(picker)->reject();
        QCoreApplication::processEvents();
        // Deleting the closed dialog now stops the next pass's findChild from returning it again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    waitUntil([&] { return changes == 1; });
    // The accepted date is stored as ISO yyyy-MM-dd and shown as dd/MM/yyyy.
    EXPECT_EQ(stored, QStringLiteral("2025-01-09"));
    EXPECT_EQ(field.shownText(), QStringLiteral("09/01/2025"));
}

} // namespace

namespace {

// A wheel turn down over widget's centre, delivered as the window system would.
void turnWheel(QWidget* widget) {
    // The centre is in widget coordinates; the global position comes from mapToGlobal.
    const QPointF centre = QRectF(widget->rect()).center();
    // An angle delta of −120 is one notch downward, with no pixel delta.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Only a wheel event from the window system goes on to the parents when ignored.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
}

TEST(EditorTest, TheWheelScrollsPastSelectorsWithoutFocusAndChangesAFocusedOne) {
    Editor editor(1280);
    // At 700 px tall, section 1 overflows, so the scroll area has room to move.
    editor.window.resize(1280, 700);
    QApplication::setActiveWindow(&editor.window);
    editor.page->selectSection(1);
    QCoreApplication::processEvents();
    auto* scroll = editor.page->findChild<QScrollArea*>(QStringLiteral("section-scroll"));
    AssessmentRow* row = qobject_cast<AssessmentTable*>(editor.page->section(1))->rows()[1];
    // Stores 2/"M" in the second row, and the refresh makes both selectors show it.
    editor.sheet->a(QStringLiteral("sec2_02")) = {2, QStringLiteral("M"), {}};
    row->refresh();

    // A selector without focus ignores the wheel, so the turn reaches the scroll area, which moves
    // down while the entry stays unchanged.
    for (QComboBox* selector : {row->scoreSelector(), row->prioritySelector()}) {
        const int before = scroll->verticalScrollBar()->value();
        turnWheel(selector);
        EXPECT_EQ(editor.sheet->a(QStringLiteral("sec2_02")), (AssessmentEntry{2, QStringLiteral("M"), {}}));
        EXPECT_GT(scroll->verticalScrollBar()->value(), before) << selector->objectName().toStdString();
    }
    // Nothing changed, so no autosave was started.
    EXPECT_FALSE(editor.page->saveTimer().isActive());

    // A focused selector takes the wheel: one notch down moves the score from 2 to 3.
    row->scoreSelector()->setFocus();
    ASSERT_TRUE(row->scoreSelector()->hasFocus());
    turnWheel(row->scoreSelector());
    EXPECT_EQ(editor.sheet->a(QStringLiteral("sec2_02")).score, 3);
}

} // namespace

namespace {

// Collects the selector's item texts in display order.
QStringList choices(const QComboBox* selector) {
    QStringList texts;
    for (int i = 0; i < selector->count(); ++i)
        texts << selector->itemText(i);
    return texts;
}

TEST(EditorTest, SelectorsOfferOnlyTheirValuesAndShowNoneWhenUnset) {
    Editor editor;
    // Row 2 gets in-range values; row 3 gets values no selector offers.
    editor.sheet->a(QStringLiteral("sec2_03")) = {4, QStringLiteral("B"), {}};
    editor.sheet->a(QStringLiteral("sec2_04")) = {7, QStringLiteral("X"), {}};
    editor.page->selectSection(1);
    const auto& rows = qobject_cast<AssessmentTable*>(editor.page->section(1))->rows();
    EXPECT_EQ(choices(rows[0]->scoreSelector()), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(choices(rows[0]->prioritySelector()), (QStringList{"A - Alta", "M - Media", "B - Bassa"}));
    const struct {
        size_t row;
        const char* score;
        const char* priority;
    } cases[] = {{0, "", ""}, {2, "4", "B - Bassa"}, {3, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(rows[c.row]->scoreSelector()->currentText(), QString::fromLatin1(c.score)) << c.row;
        EXPECT_EQ(rows[c.row]->prioritySelector()->currentText(), QString::fromUtf8(c.priority)) << c.row;
    }
    // Blank means no current item, index −1, rather than an empty item in the list.
    EXPECT_EQ(rows[0]->scoreSelector()->currentIndex(), -1);
}

TEST(EditorTest, NotesGrowFromOneLineToThreeThenScroll) {
    Editor editor;
    editor.page->selectSection(1);
    QCoreApplication::processEvents();
    QPlainTextEdit* notes = qobject_cast<AssessmentTable*>(editor.page->section(1))->rows().front()->notesField();
    // One line spacing is the step each extra line adds.
    const int line = notes->fontMetrics().lineSpacing();
    const int empty = notes->height();
    EXPECT_LT(empty, 2 * line); // one line tall
    const struct {
        const char* text;
        int extraLines;
    } cases[] = {{"uno", 0}, {"uno\ndue", 1}, {"uno\ndue\ntre", 2}, {"uno\ndue\ntre\nquattro\ncinque", 2}};
    for (const auto& c : cases) {
        notes->setPlainText(QString::fromLatin1(c.text));
        QCoreApplication::processEvents();
        EXPECT_EQ(notes->height(), empty + c.extraLines * line) << c.text;
    }
    // Past three lines the text scrolls instead of growing.
    EXPECT_GT(notes->verticalScrollBar()->maximum(), 0);
}

TEST(EditorTest, RowsStandEightApartWithSixteenBeforeTheBlockBelow) {
    Editor editor(1400);
    editor.page->selectSection(1);
    QCoreApplication::processEvents();
    auto* table = qobject_cast<AssessmentTable*>(editor.page->section(1));
    const auto& rows = table->rows();
    const QWidget* headers = table->findChild<QWidget*>(QStringLiteral("column-headers"));
    // A QRect's bottom() is inclusive, so bottom() + 1 is the first pixel below the headers.
    EXPECT_EQ(rows.front()->y(), headers->geometry().bottom() + 1);
    EXPECT_EQ(rows[1]->y(), rows[0]->geometry().bottom() + 1 + 8);
    // Climbs from the strengths field to the direct child of the table that holds it.
    const QWidget* block = editor.page->findChild<FormField*>(QStringLiteral("field-sec2PuntiForza"))->parentWidget();
    while (block->parentWidget() != table)
        block = block->parentWidget();
    // The block below the rows starts 16 px after the last row, while rows are 8 px apart.
    EXPECT_EQ(block->y(), rows.back()->geometry().bottom() + 1 + 16);
}

TEST(EditorTest, ASwitchedSectionShowsFromItsTop) {
    Editor editor(1280);
    editor.window.resize(1280, 700);
    editor.page->selectSection(3);
    QCoreApplication::processEvents();
    QScrollBar* bar = editor.page->findChild<QScrollArea*>(QStringLiteral("section-scroll"))->verticalScrollBar();
    // A range above 400 makes setValue(400) a real scrolled position.
    ASSERT_GT(bar->maximum(), 400);
    bar->setValue(400);
    editor.page->selectSection(1);
    QCoreApplication::processEvents();
    // Switching sections resets the scroll to the top.
    EXPECT_EQ(bar->value(), 0);
}

TEST(EditorTest, ColorsTakenDuringAThemeBlendFollowTheSchemeThatEndsIt) {
    const ColorScheme light = ColorScheme::fromSeed(seedColor, ThemeMode::Light);
    const ColorScheme dark = ColorScheme::fromSeed(seedColor, ThemeMode::Dark);
    // A half-way blend is applied before the page is built, so its widgets first take the blended
    // colours.
    applyColorScheme(ColorScheme::blend(light, dark, 0.5));
    Editor editor;
    editor.page->selectSection(1);
    QCoreApplication::processEvents();
    // The dark scheme ends the blend, and every check below compares against dark values exactly.
    applyColorScheme(dark);
    QCoreApplication::processEvents();

    const auto textColor = [](const QWidget* widget) { return widget->palette().color(QPalette::WindowText); };
    const QList<QLabel*> subHeadings = editor.page->findChildren<QLabel*>(QStringLiteral("sub-heading"));
    ASSERT_FALSE(subHeadings.isEmpty());
    for (const QLabel* label : subHeadings)
        EXPECT_EQ(textColor(label), dark.primary) << label->text().toStdString();
    const auto* columnHeaders = editor.page->findChild<QWidget*>(QStringLiteral("column-headers"));
    ASSERT_NE(columnHeaders, nullptr);
    const QList<QLabel*> headers = columnHeaders->findChildren<QLabel*>();
    ASSERT_FALSE(headers.isEmpty());
    for (const QLabel* label : headers)
        EXPECT_EQ(textColor(label), dark.onSurfaceVariant) << label->text().toStdString();

    const auto image = [](const QIcon& icon, int side) { return icon.pixmap(side, side).toImage(); };
    const QLabel* calendar = nullptr;
    const auto* date = editor.page->findChild<DateField*>();
    ASSERT_NE(date, nullptr);
    // Of the date field's labels, the one holding a pixmap is the calendar icon; the last such
    // label wins.
    for (const QLabel* label : date->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            calendar = label;
    ASSERT_NE(calendar, nullptr);
    // The calendar icon must be redrawn at 20 px in dark onSurfaceVariant.
    EXPECT_EQ(calendar->pixmap().toImage(), image(makeIcon(IconKind::Calendar, dark.onSurfaceVariant), 20));
    const auto* remove = editor.page->findChild<IconButton*>(QStringLiteral("remove-athlete-photo"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(image(remove->icon(), 22), image(makeIcon(IconKind::Delete, dark.error), 22));
    // The remove button's style sheet must name the dark surface colour.
    EXPECT_TRUE(remove->styleSheet().contains(dark.surface.name()));
}

} // namespace
