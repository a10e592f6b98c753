/*
 * Checks that screens and dialogs expose a usable accessibility tree and work from the keyboard.
 * The helpers walk QAccessibleInterface trees recursively from a widget: unnamedControls lists
 * focusable or actionable elements without a name, and selectorsAndTabs compares what each combo
 * box and page tab reports against what it shows. The tests then check the editor's controls, the
 * athlete grid and sheet picker cards, keyboard shortcuts and Escape handling. The last test
 * records the alerts raised by transient messages. Dialogs opened through tasks are rejected and
 * pending database work is drained so each test ends with nothing left running.
 */
#include "support/accessibility_on.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/summaries.h"
#include "support/widget_helpers.h"
#include "ui/dialogs/backup_password_dialog.h"
#include "ui/kit/dialog/confirm_dialog.h"
#include "ui/dialogs/organization_dialog.h"
#include "ui/dialogs/protect_backup_dialog.h"
#include "ui/dialogs/technician_dialog.h"
#include "ui/editor/assessment_row.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/card.h"
#include "ui/kit/page_stack.h"
#include "ui/kit/transient_message.h"
#include "ui/theme/color_scheme.h"
#include "ui/trend/athlete_trend_page.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Creation time is a fixed base plus the numeric id in microseconds, so sheet "2" is 1 microsecond
// newer than sheet "1"; a non-numeric id adds 0.
std::shared_ptr<AthleteSheet> sheet(const QString& id, FieldMap fields) {
    const Timestamp created = Timestamp::fromMicroseconds(1700000000000000 + id.toLongLong());
    return std::make_shared<AthleteSheet>(
        SheetValues{.id = id, .createdAt = created, .updatedAt = created, .fields = std::move(fields)});
}

// The club defaults to empty; every athlete gets the sheet date 2025-03-05.
FieldMap athlete(const char* surname, const char* name, const char* club = "") {
    return {{QStringLiteral("cognome"), QString::fromUtf8(surname)},
            {QStringLiteral("nome"), QString::fromUtf8(name)},
            {QStringLiteral("societa"), QString::fromUtf8(club)},
            {QStringLiteral("dataScheda"), QStringLiteral("2025-03-05")}};
}

// Counts only actions other than setting the focus, which every focusable element offers and the
// walk already covers through the focusable state.
bool actionable(QAccessibleInterface* item) {
    QAccessibleActionInterface* actions = item->actionInterface();
    if (!actions)
        return false;
    for (const QString& action : actions->actionNames())
        if (action != QAccessibleActionInterface::setFocusAction())
            return true;
    return false;
}

// Roles that tell the user nothing about what an element is; a focus stop with one of these is
// reported.
const QList<QAccessible::Role> fillerRoles{QAccessible::NoRole, QAccessible::Client, QAccessible::Pane,
                                          QAccessible::Grouping};

// Every shown element below root that takes the focus, has an action or scrolls but has no name,
// or takes the focus with no role, each as the path of roles and object names that leads to it.
QStringList unnamedControls(QObject* root) {
    QStringList found;
    std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* item,
                                                                          const QString& path) {
        // An invisible element is skipped with its whole subtree.
        if (!item || !item->isValid() || item->state().invisible)
            return;
        // One path step is the role in hex and the object name; a push button (0x2B) named
        // save-button adds "/2b:save-button".
        const QString here = QStringLiteral("%1/%2:%3")
                                 .arg(path)
                                 .arg(static_cast<int>(item->role()), 0, 16)
                                 .arg(item->object() ? item->object()->objectName() : QString());
        // A control is anything that takes the focus, has a real action or is a scroll bar; only
        // those need a name.
        const bool control = item->state().focusable || actionable(item) || item->role() == QAccessible::ScrollBar;
        if (control && item->text(QAccessible::Name).trimmed().isEmpty())
            found << here;
        // Checked apart from the name, so one element can be reported twice, once per fault.
        if (item->state().focusable && fillerRoles.contains(item->role()))
            found << here + QStringLiteral(" (a focus stop without a role)");
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), here);
    };
    walk(QAccessible::queryAccessibleInterface(root), QString());
    return found;
}

// How many elements below root a walk reaches; a walk that sees nothing proves nothing.
int reachable(QObject* root) {
    // Counts the element itself plus every non-null descendant, invisible ones included.
    std::function<int(QAccessibleInterface*)> count = [&](QAccessibleInterface* item) {
        int total = 1;
        for (int i = 0; i < item->childCount(); ++i)
            if (QAccessibleInterface* child = item->child(i))
                total += count(child);
        return total;
    };
    return count(QAccessible::queryAccessibleInterface(root));
}

// The counts let the test check that the walk really met the selectors and tabs it expects.
struct SelectorsAndTabs {
    QStringList wrong; // each: what it says against what it shows
    int selectors = 0;
    int tabs = 0;
};

// Every shown selector must say the choice it shows, as value and as text; every shown tab whether
// it is the one checked.
SelectorsAndTabs selectorsAndTabs(QObject* root) {
    SelectorsAndTabs seen;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* item) {
        if (!item || !item->isValid() || item->state().invisible)
            return;
        // Found by the object's class, not by its role, so a combo box that reports the wrong role
        // is still counted and reported.
        if (auto* selector = qobject_cast<QComboBox*>(item->object())) {
            ++seen.selectors;
            QAccessibleTextInterface* text = item->textInterface();
            // For example "Priorità 2. X value 'M - Media' text 'M - Media'"; a missing text
            // interface reads "none" and so never matches.
            const QString said = QStringLiteral("%1 value '%2' text '%3'")
                                     .arg(item->text(QAccessible::Name), item->text(QAccessible::Value),
                                          text ? text->text(0, text->characterCount()) : QStringLiteral("none"));
            // What a correct selector says: its current text both as value and as text.
            const QString shown = QStringLiteral("%1 value '%2' text '%2'").arg(item->text(QAccessible::Name), selector->currentText());
            if (item->role() != QAccessible::ComboBox || said != shown)
                seen.wrong << said + QStringLiteral(" instead of ") + shown;
        }
        if (item->role() == QAccessible::PageTab) {
            ++seen.tabs;
            const auto* tab = qobject_cast<QAbstractButton*>(item->object());
            // A tab must wrap a button, be selectable, and report selected exactly when the button
            // is checked.
            if (!tab || !item->state().selectable || bool(item->state().selected) != tab->isChecked())
                seen.wrong << item->text(QAccessible::Name) + QStringLiteral(" selected ") +
                                  QString::number(item->state().selected);
        }
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(root));
    return seen;
}

SheetList someAthletes() {
    return {sheet("1", athlete("Rossi", "Mario", "Arcieri del Lago")), sheet("2", athlete("Rossi", "Mario")),
            sheet("3", athlete("Bianchi", "Laura")), sheet("4", athlete("Verdi", "Anna", "Arco Club")),
            sheet("5", athlete("Neri", "Luca"))};
}

// Six callbacks that do nothing, for a grid whose actions are not under test.
HomeGridActions quietActions() {
    return {[] {}, [](const SummaryList&) {}, [](const SummaryList&) {}, [] {}, [] {}, [] {}};
}

TEST(AccessibilityTreeTest, EveryControlOfEveryScreenAndDialogHasAName) {
    struct Screen {
        const char* name;
        std::function<QWidget*()> show; // the screen or dialog, shown
    };
    const SheetList athletes = someAthletes();
    // Some choices made, others not: each selector must read its own.
    athletes.front()->a(QStringLiteral("sec2_01")).score = 3;
    athletes.front()->a(QStringLiteral("sec2_02")).priority = QStringLiteral("M");
    athletes.front()->a(QStringLiteral("sec3_05")).score = 5;
    athletes.front()->a(QStringLiteral("sec4_16")).priority = QStringLiteral("B");
    // Owns each screen shown through inWindow or editorSection, so they are deleted when the test
    // ends; dialogs are closed at the end instead.
    std::vector<std::unique_ptr<QWidget>> keep;
    // Shows the widget at the given width and 800 high and lets its layout settle before the tree
    // is walked.
    const auto inWindow = [&](QWidget* widget, int width) {
        widget->resize(width, 800);
        widget->show();
        keep.emplace_back(widget);
        QCoreApplication::processEvents();
        return widget;
    };
    // Opens the editor on the first sheet and clicks the navigation label of the section; the
    // screen names use 1280 for the rail and 800 for the bottom bar.
    const auto editorSection = [&](int section, int width) {
        auto* window = new QMainWindow;
        window->resize(width, 900);
        auto* page = new AthleteFormPage(athletes.front(), [] {}, BrandingSettings());
        window->setCentralWidget(page);
        window->show();
        keep.emplace_back(window);
        static const char* const labels[] = {"Anagrafica", "Fondamentali", "Esecuzione", "Mentale", "Piano"};
        buttonWithText(page, QString::fromLatin1(labels[section]))->click();
        QCoreApplication::processEvents();
        return static_cast<QWidget*>(window);
    };
    const auto dialog = [&](const char* objectName) {
        return waitForTopLevel(QString::fromLatin1(objectName));
    };
    // The tasks of the open dialogs are held until the end, when the dialogs are rejected.
    std::vector<QCoro::Task<std::optional<QString>>> organizationAsks;
    std::vector<QCoro::Task<bool>> confirmations;
    // Runs a job first so the database file and its tables exist before the direct inserts below.
    awaitTask(openedConnection());
    SqliteFile file;
    // A technician name and a stored sheet with only a surname, for the home screen to load from
    // the database.
    file.exec(QStringLiteral("INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), "
                             "('technician_last_name', 'Ferri')"));
    file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES "
                             "('1', '2025-01-01T10:00:00.000', '2025-01-01T10:00:00.000');"
                             "INSERT INTO athlete_fields VALUES ('1', 'cognome', 'Rossi')"));
    const Screen screens[] = {
        {"home screen", [&] {
             auto* stack = new PageStack;
             auto* home = new HomeScreen(*stack, ThemeMode::Light, [](ThemeMode) {}, BrandingSettings(),
                                         [](BrandingSettings) {}, stack);
             stack->addWidget(home);
             inWindow(stack, 1000);
             // The grid is filled only once loading ends; walking earlier would see an emptier
             // tree.
             waitUntil([&] { return !home->isLoading(); });
             return static_cast<QWidget*>(stack);
         }},
        {"home grid with its cards", [&] {
             auto* grid = new HomeAthleteGrid(quietActions());
             grid->setSheets(summariesOf(athletes));
             return inWindow(grid, 1000);
         }},
        {"sheet picker", [&] {
             // Both sheets of Rossi Mario, so the picker shows two cards.
             return inWindow(new AthleteSheetPicker(summariesOf({athletes[0], athletes[1]}), ReassessmentRule(),
                                                    {[](auto) {}, [] {}, [](auto) {}}),
                             900);
         }},
        {"trend page", [&] { return inWindow(new AthleteTrendPage({athletes[0], athletes[1]}), 1000); }},
        {"editor, Anagrafica, rail", [&] { return editorSection(0, 1280); }},
        {"editor, Fondamentali, rail", [&] { return editorSection(1, 1280); }},
        {"editor, Esecuzione, bottom bar", [&] { return editorSection(2, 800); }},
        {"editor, Mentale, rail", [&] { return editorSection(3, 1280); }},
        {"editor, Piano, bottom bar", [&] { return editorSection(4, 800); }},
        {"technician dialog", [&] { return inWindow(new TechnicianDialog, 400); }},
        {"backup protection dialog", [&] { return inWindow(new ProtectBackupDialog, 460); }},
        {"backup password dialog", [&] {
             return inWindow(new BackupPasswordDialog(QStringLiteral("Password errata o backup danneggiato")), 400);
         }},
        {"organization dialog", [&] {
             organizationAsks.push_back(OrganizationDialog::ask(nullptr, QStringLiteral("Arcieri")));
             return dialog("organization-dialog");
         }},
        {"confirmation dialog", [&] {
             confirmations.push_back(askConfirmation(nullptr, QStringLiteral("Eliminare la scheda?"),
                                                     QStringLiteral("1 schede verranno eliminate definitivamente."),
                                                     QStringLiteral("Annulla"), QStringLiteral("Elimina")));
             return dialog("confirm-dialog");
         }},
        {"date picker", [&] {
             QWidget* editor = editorSection(0, 1280);
             // Space on the date field opens the date picker, which the screen then walks instead
             // of the editor.
             QTest::keyClick(editor->findChild<QWidget*>(QStringLiteral("date-field")), Qt::Key_Space);
             return dialog("date-picker");
         }},
    };
    int selectors = 0;
    int tabs = 0;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        QWidget* shown = screen.show();
        ASSERT_NE(shown, nullptr);
        // At least 4 elements, so a tree that exposes almost nothing cannot pass the name checks
        // by having nothing to check.
        EXPECT_GE(reachable(shown), 4);
        EXPECT_EQ(unnamedControls(shown), QStringList());
        const SelectorsAndTabs seen = selectorsAndTabs(shown);
        EXPECT_EQ(seen.wrong, QStringList());
        selectors += seen.selectors;
        tabs += seen.tabs;
    }
    // 2 per row of the three assessment sections; 5 tabs in each of the five editor sections.
    EXPECT_EQ(selectors, 2 * (12 + 12 + 16));
    EXPECT_EQ(tabs, 5 * 5);
    // Rejecting the dialogs still open lets their pending asks finish before the test's state is
    // torn down.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<QDialog*>(widget); open && open->isVisible())
            open->reject();
    // Lets the database jobs started by the home screen run to their end before the next test.
    drainPendingWork();
}

// Assumes a child with that object name exists below root.
QAccessibleInterface* accessibleOf(QWidget* root, const QString& objectName) {
    return QAccessible::queryAccessibleInterface(root->findChild<QWidget*>(objectName));
}

TEST(AccessibilityTreeTest, NamesAndRolesOfTheEditorsControls) {
    QMainWindow window;
    window.resize(1280, 900);
    auto* page = new AthleteFormPage(sheet("1", athlete("Rossi", "Mario")), [] {}, BrandingSettings());
    window.setCentralWidget(page);
    window.show();
    QCoreApplication::processEvents();

    // The navigation entries are page tabs named by their labels.
    QStringList tabs;
    // Every button of the navigation rail, in the order the layout holds them.
    for (QAbstractButton* entry : window.findChild<QWidget*>(QStringLiteral("navigation-rail"))->findChildren<QAbstractButton*>()) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(entry);
        EXPECT_EQ(item->role(), QAccessible::PageTab) << entry->text().toStdString();
        tabs << item->text(QAccessible::Name);
    }
    EXPECT_EQ(tabs, (QStringList{"Anagrafica", "Fondamentali", "Esecuzione", "Mentale", "Piano"}));
    // Queried afresh on each call, so it reflects the rail after a click.
    const auto selectedTabs = [&] {
        QStringList selected;
        for (QAbstractButton* entry : window.findChild<QWidget*>(QStringLiteral("navigation-rail"))->findChildren<QAbstractButton*>())
            if (QAccessibleInterface* item = QAccessible::queryAccessibleInterface(entry); item->state().selected)
                selected << item->text(QAccessible::Name);
        return selected;
    };
    EXPECT_EQ(selectedTabs(), QStringList{"Anagrafica"});

    // The date is a button whose value is the date shown, and pressing it opens the picker.
    QAccessibleInterface* date = accessibleOf(page, QStringLiteral("date-field"));
    EXPECT_EQ(date->role(), QAccessible::Button);
    EXPECT_EQ(date->text(QAccessible::Name), QStringLiteral("Data scheda"));
    // The stored date 2025-03-05 read as day/month/year.
    EXPECT_EQ(date->text(QAccessible::Value), QStringLiteral("05/03/2025"));
    // The accessible press must open the picker just as a click does.
    date->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    waitUntil([] { return visibleTopLevel(QStringLiteral("date-picker")) != nullptr; });
    // A QPointer turns null once the picker is deleted, which the wait below relies on.
    QPointer<QDialog> picker = visibleTopLevel<QDialog>(QStringLiteral("date-picker"));
    picker->reject();
    // The field's wait ends on the event loop, which then deletes the picker.
    waitUntil([&] { return picker.isNull(); });

    // Text fields are named by their labels, the photo box is a button.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page->findChild<QWidget*>(QStringLiteral("field-cognome"))
                                                        ->findChild<QLineEdit*>())
                  ->text(QAccessible::Name),
              QStringLiteral("Cognome"));
    QAccessibleInterface* photo = accessibleOf(page, QStringLiteral("photo-box"));
    EXPECT_EQ(photo->role(), QAccessible::Button);
    EXPECT_EQ(photo->text(QAccessible::Name), QStringLiteral("Foto atleta"));

    // A row's drop-downs carry the row's number and label as name, and their choice as value.
    buttonWithText(page, QStringLiteral("Fondamentali"))->click();
    EXPECT_EQ(selectedTabs(), QStringList{"Fondamentali"});
    auto* row = page->section(1)->findChildren<AssessmentRow*>().at(1);
    // The label's first three characters are replaced with "2. ", the number of the second row.
    const QString rowText = QStringLiteral("2. ") + row->findChild<QLabel*>()->text().mid(3);
    // Index 4 is the fifth score, "5".
    row->findChild<QComboBox*>(QStringLiteral("score"))->setCurrentIndex(4);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row->findChild<QComboBox*>(QStringLiteral("score")))
                  ->text(QAccessible::Name),
              QStringLiteral("Val. 1–5 ") + rowText);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row->findChild<QComboBox*>(QStringLiteral("priority")))
                  ->text(QAccessible::Name),
              QStringLiteral("Priorità ") + rowText);
    auto* priority = row->findChild<QComboBox*>(QStringLiteral("priority"));
    // Index 1 is the second priority, "M - Media".
    priority->setCurrentIndex(1);
    const struct {
        QComboBox* selector;
        const char* value;
        QStringList choices;
    } selectors[] = {{row->findChild<QComboBox*>(QStringLiteral("score")), "5", {"1", "2", "3", "4", "5"}},
                     {priority, "M - Media", {"A - Alta", "M - Media", "B - Bassa"}}};
    for (const auto& expected : selectors) {
        SCOPED_TRACE(expected.value);
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(expected.selector);
        EXPECT_EQ(item->text(QAccessible::Value), QString::fromUtf8(expected.value));
        ASSERT_NE(item->textInterface(), nullptr);
        EXPECT_EQ(item->textInterface()->text(0, item->textInterface()->characterCount()), QString::fromUtf8(expected.value));
        // Closed, the selector reads as collapsed.
        EXPECT_TRUE(item->state().collapsed);
        // Open, the list of choices is the selector's child, its current choice selected.
        expected.selector->showPopup();
        // The popup opens asynchronously, so its state is read only once its view is visible.
        waitUntil([&] { return expected.selector->view()->isVisible(); });
        EXPECT_TRUE(item->state().expanded);
        ASSERT_EQ(item->childCount(), 1);
        QAccessibleInterface* list = item->child(0);
        EXPECT_EQ(list->role(), QAccessible::List);
        EXPECT_EQ(list->parent()->object(), expected.selector);
        EXPECT_FALSE(list->state().invisible);
        QStringList choices;
        QStringList selected;
        for (int i = 0; i < list->childCount(); ++i) {
            choices << list->child(i)->text(QAccessible::Name);
            if (list->child(i)->state().selected)
                selected << list->child(i)->text(QAccessible::Name);
        }
        EXPECT_EQ(choices, expected.choices);
        EXPECT_EQ(selected, QStringList{QString::fromUtf8(expected.value)});
        // Closed again so the next selector starts with no popup open.
        expected.selector->hidePopup();
    }
}

TEST(AthleteGridAccessibilityTest, CardsAreListItemsWithDescriptionAndDelete) {
    AthleteCardView view;
    view.resize(800, 600);
    // An empty filter keeps every athlete: five sheets make four cards, since the two Rossi Mario
    // sheets share one, sorted by name.
    view.setGroups(visibleAthletes(summariesOf(someAthletes()), QString()));
    view.show();
    SummaryList opened;
    SummaryList deleted;
    QObject::connect(&view, &AthleteCardView::openRequested, [&](const SummaryList& group) { opened = group; });
    QObject::connect(&view, &AthleteCardView::deleteRequested, [&](const SummaryList& group) { deleted = group; });

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&view);
    EXPECT_EQ(grid->role(), QAccessible::List);
    EXPECT_EQ(grid->text(QAccessible::Name), QStringLiteral("Atleti"));
    ASSERT_EQ(grid->childCount(), 4);
    const struct {
        const char* name;
        const char* description;
    } expected[] = {{"Bianchi Laura", "1 scheda · Da rivalutare dal 03/06/2025"},
                    {"Neri Luca", "1 scheda · Da rivalutare dal 03/06/2025"},
                    {"Rossi Mario", "2 schede · Arcieri del Lago · Da rivalutare dal 03/06/2025"},
                    {"Verdi Anna", "1 scheda · Arco Club · Da rivalutare dal 03/06/2025"}};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* card = grid->child(i);
        EXPECT_EQ(card->role(), QAccessible::ListItem);
        EXPECT_EQ(card->text(QAccessible::Name), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(card->text(QAccessible::Description), QString::fromUtf8(expected[i].description));
        EXPECT_EQ(card->parent(), grid);
        EXPECT_EQ(grid->indexOfChild(card), i);
        // The item's rectangle is the card's rectangle in global screen coordinates.
        EXPECT_EQ(card->rect(), QRect(view.viewport()->mapToGlobal(view.cardRect(i).topLeft()), view.cardRect(i).size()));
        ASSERT_EQ(card->childCount(), 1);
        EXPECT_EQ(card->child(0)->role(), QAccessible::Button);
        EXPECT_EQ(card->child(0)->text(QAccessible::Name), QStringLiteral("Elimina"));
        EXPECT_EQ(card->child(0)->parent(), card);
    }
    // Pressing the third card, Rossi Mario, opens its group of two sheets, the one with id "1"
    // first.
    grid->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.front()->id(), QStringLiteral("1"));
    // The card's only child is its delete button; pressing it on Verdi Anna asks to delete sheet
    // "4".
    grid->child(3)->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted.front()->id(), QStringLiteral("4"));
    // Hit testing at the centre of the second card finds that same card.
    EXPECT_EQ(grid->childAt(grid->child(1)->rect().center().x(), grid->child(1)->rect().center().y()), grid->child(1));

    // Fewer cards: the list shrinks and the items read the new cards.
    view.setGroups(visibleAthletes(summariesOf(someAthletes()), QStringLiteral("verdi")));
    ASSERT_EQ(grid->childCount(), 1);
    EXPECT_EQ(grid->child(0)->text(QAccessible::Name), QStringLiteral("Verdi Anna"));
    // An index past the last card gives no item.
    EXPECT_EQ(grid->child(1), nullptr);
}

// The colour of the viewport's pixel on the left edge of the card, where the ring is drawn.
QRgb edgeColor(AthleteCardView& view, int index) {
    const QRect card = view.cardRect(index);
    return view.viewport()->grab().toImage().pixelColor(card.left() + 1, card.center().y()).rgb();
}

TEST(AthleteGridKeyboardTest, TabReachesTheGridArrowsMoveTheRingEnterOpensDeleteAsks) {
    // Turns accessibility on so that focusChild below has a tree to answer from.
    switchAccessibilityOn();
    std::vector<QString> opened;
    std::vector<QString> deleted;
    HomeAthleteGrid grid({[] {}, [&](const SummaryList& group) { opened.push_back(group.front()->displayName()); },
                          [&](const SummaryList& group) { deleted.push_back(group.front()->displayName()); }, [] {},
                          [] {}, [] {}});
    SummaryList sheets = summariesOf(someAthletes());
    // A sixth athlete makes five cards, leaving the third row of two columns with one card.
    sheets.push_back(summariesOf({sheet("6", athlete("Gialli", "Ugo"))}).front());
    grid.setSheets(sheets);
    // At 560 wide the grid lays cards out in two columns.
    grid.resize(560, 700); // two columns
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    AthleteCardView* view = grid.cardView();
    ASSERT_EQ(view->columns(), 2);

    grid.findChild<QLineEdit*>()->setFocus();
    int tabs = 0;
    // At most ten presses, so a grid the Tab key never reaches fails instead of looping.
    while (!view->hasFocus() && tabs < 10) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ++tabs;
    }
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(tabs, 8); // import, export, "Esporta CSV", "Aggiungi scheda", the three chips, the grid
    EXPECT_EQ(view->currentIndex(), 0);
    const QRgb primary = currentColorScheme().primary.rgb();
    EXPECT_EQ(edgeColor(*view, 0), primary);
    EXPECT_NE(edgeColor(*view, 1), primary);

    // Cards: Bianchi Gialli / Neri Rossi / Verdi.
    const struct {
        Qt::Key key;
        int current;
    } moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3}, {Qt::Key_Left, 2}, {Qt::Key_Down, 4},
                 {Qt::Key_Right, 4}, {Qt::Key_Up, 2},   {Qt::Key_Home, 0}, {Qt::Key_Up, 0},   {Qt::Key_End, 4}};
    // Trace on the grid 0 1 / 2 3 / 4: Down from 3 stays, since nothing lies below it; Right from
    // 4 stays; Up from 0 stays; Home and End go to the first and last cards.
    for (const auto& move : moves) {
        QTest::keyClick(view, move.key);
        EXPECT_EQ(view->currentIndex(), move.current) << QKeySequence(move.key).toString().toStdString();
    }
    EXPECT_EQ(edgeColor(*view, 4), primary);
    EXPECT_NE(edgeColor(*view, 0), primary);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view)->focusChild()->text(QAccessible::Name),
              QStringLiteral("Verdi Anna"));

    // Return opens Verdi Anna, Up moves to Neri Luca (index 2), and Delete asks for Neri Luca.
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("Verdi Anna")});
    EXPECT_EQ(deleted, std::vector<QString>{QStringLiteral("Neri Luca")});

    // Tab goes on to the card's "Elimina", which Space presses; Shift+Tab goes back to the card.
    QAccessibleInterface* bin = QAccessible::queryAccessibleInterface(view)->child(2)->child(0);
    // Tab moves focus inside the view to the card's delete button; the view keeps the widget
    // focus.
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_TRUE(view->hasFocus());
    EXPECT_TRUE(bin->state().focused);
    EXPECT_FALSE(bin->parent()->state().focused);
    const QRect binRect = view->deleteButtonRect(2);
    // The ring is drawn around the bin now, so the pixel just inside its top edge takes the
    // primary colour.
    EXPECT_EQ(view->viewport()->grab().toImage().pixelColor(binRect.center().x(), binRect.top() + 1).rgb(), primary);
    QTest::keyClick(view, Qt::Key_Space);
    // Space on the bin deletes Neri Luca again, giving two requests.
    EXPECT_EQ(deleted, (std::vector<QString>{QStringLiteral("Neri Luca"), QStringLiteral("Neri Luca")}));
    QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(bin->parent()->state().focused);
    EXPECT_FALSE(bin->state().focused);
    // Back on the bin, so the next Tab leaves the grid.
    QTest::keyClick(view, Qt::Key_Tab);

    // Leaving the grid takes the ring away.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_FALSE(view->hasFocus());
    EXPECT_NE(edgeColor(*view, 2), primary);
}

TEST(SheetPickerKeyboardTest, CardsAreNamedByDateAndWorkFromTheKeyboard) {
    std::vector<QString> opened;
    std::vector<QString> deleted;
    auto older = sheet("1", athlete("Rossi", "Mario"));
    auto newer = sheet("2", athlete("Rossi", "Mario"));
    // The older sheet gets an earlier date; the newer keeps 2025-03-05 and gains a season for its
    // description.
    older->setField(QStringLiteral("dataScheda"), QStringLiteral("2025-01-10"));
    newer->setField(QStringLiteral("stagione"), QStringLiteral("2025"));
    AthleteSheetPicker picker(summariesOf({older, newer}), ReassessmentRule(),
                              {[&](const std::shared_ptr<SheetSummary>& s) { opened.push_back(s->id()); }, [] {},
                               [&](const std::shared_ptr<SheetSummary>& s) { deleted.push_back(s->id()); }});
    picker.resize(900, 700);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    // Cards are named by sheet id; the newer sheet comes first.
    auto* first = picker.findChild<Card*>(QStringLiteral("sheet-card-2"));
    auto* second = picker.findChild<Card*>(QStringLiteral("sheet-card-1"));
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(first);
    EXPECT_EQ(card->role(), QAccessible::ListItem);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("05/03/2025"));
    EXPECT_EQ(card->text(QAccessible::Description), QStringLiteral("Stagione 2025"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(second)->text(QAccessible::Name), QStringLiteral("10/01/2025"));

    first->setFocus();
    // Right moves the focus from the first card to the second.
    QTest::keyClick(first, Qt::Key_Right);
    EXPECT_TRUE(second->hasFocus());
    // Return opens sheet "1"; Left brings the focus back to the first card.
    QTest::keyClick(second, Qt::Key_Return);
    QTest::keyClick(second, Qt::Key_Left);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(first->grab().toImage().pixelColor(1, first->height() / 2).rgb(), currentColorScheme().primary.rgb());
    QTest::keyClick(first, Qt::Key_Delete);
    // Delete asks for sheet "2", and the accessible press opens it, so opened reads "1" then "2".
    card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(deleted, std::vector<QString>{QStringLiteral("2")});
}

TEST(ShortcutsTest, KeysTriggerTheirActionsAndTooltipsNameThem) {
    int newSheets = 0;
    HomeAthleteGrid grid({[&] { ++newSheets; }, [](const SummaryList&) {}, [](const SummaryList&) {}, [] {}, [] {}});
    grid.setSheets(summariesOf(someAthletes()));
    grid.resize(900, 600);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.cardView()->setFocus();
    // Ctrl+F moves the focus from the cards to the search field.
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(grid.findChild<QLineEdit*>()->hasFocus());
    // A button's shortcut clicks it the way a mouse does, pressed for a moment.
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    // The new-sheet callback runs only after the short press, so the test waits for it.
    waitUntil([&] { return newSheets == 1; });
    EXPECT_EQ(grid.findChild<QLineEdit*>()->toolTip(), QStringLiteral("Cerca atleta (Ctrl+F)"));
    EXPECT_EQ(grid.findChild<QWidget*>(QStringLiteral("add-sheet-button"))->toolTip(),
              QStringLiteral("Aggiungi scheda (Ctrl+N)"));

    PageStack stack;
    stack.resize(1280, 900);
    // A base page under the editors, so the stack's depth is 1 once an editor has gone.
    stack.addWidget(new QWidget);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    int saves = 0;
    const struct {
        const char* button;
        const char* tooltip;
    } tooltips[] = {{"save-button", "Salva (Ctrl+S)"},
                    {"print-pdf-button", "Stampa (Ctrl+P)"},
                    {"save-pdf-button", "Salva PDF (Ctrl+Shift+S)"},
                    {"back-button", "Indietro (Alt+Left, Esc)"}};
    // Each way back gets a fresh editor, checked the same way.
    for (const QKeyCombination back : {QKeyCombination(Qt::AltModifier, Qt::Key_Left), QKeyCombination(Qt::Key_Escape)}) {
        auto* page = new AthleteFormPage(sheet("1", athlete("Rossi", "Mario")), [&] { ++saves; }, BrandingSettings());
        auto shown = stack.push(page);
        QCoreApplication::processEvents();
        for (const auto& t : tooltips)
            EXPECT_EQ(page->findChild<QWidget*>(QString::fromLatin1(t.button))->toolTip(), QString::fromUtf8(t.tooltip));
        const int before = saves;
        // Ctrl+S must call the page's save callback once.
        QTest::keyClick(&stack, Qt::Key_S, Qt::ControlModifier);
        waitUntil([&] { return saves == before + 1; });
        QTest::keyClick(&stack, back.key(), back.keyboardModifiers());
        // The push's task ends when the page leaves the stack.
        awaitTask(std::move(shown));
        EXPECT_EQ(stack.depth(), 1);
    }
}

TEST(EscapeTest, ClosesOnlyTheOpenListOrDialogAndThenLeavesTheEditor) {
    PageStack stack;
    stack.resize(1280, 900);
    stack.addWidget(new QWidget);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    auto* page = new AthleteFormPage(sheet("1", athlete("Rossi", "Mario")), [] {}, BrandingSettings());
    auto shown = stack.push(page);
    QCoreApplication::processEvents();
    const struct {
        const char* name;
        std::function<QWidget*()> open; // the open list or dialog, its window active
    } popups[] = {
        {"score list", [&] {
             buttonWithText(page, QStringLiteral("Fondamentali"))->click();
             auto* score = page->section(1)->findChild<QComboBox*>(QStringLiteral("score"));
             score->setFocus();
             // Alt+Down opens the score list.
             QTest::keyClick(score, Qt::Key_Down, Qt::AltModifier);
             // The popup list has a window of its own, which is where Escape must arrive.
             return score->view()->window();
         }},
        {"date dialog", [&] {
             buttonWithText(page, QStringLiteral("Anagrafica"))->click();
             auto* date = page->findChild<QWidget*>(QStringLiteral("date-field"));
             date->setFocus();
             QTest::keyClick(date, Qt::Key_Space);
             return waitForTopLevel(QStringLiteral("date-picker"));
         }},
    };
    for (const auto& popup : popups) {
        SCOPED_TRACE(popup.name);
        QPointer<QWidget> open = popup.open(); // the date dialog is deleted once closed
        // Escape is sent only once the popup's window has the focus, as a user's key would reach
        // it.
        waitUntil([&] { return open->isVisible() && QGuiApplication::focusWindow() == open->windowHandle(); });
        // Through the window system, as a key typed reaches it.
        QTest::keyClick(open->windowHandle(), Qt::Key_Escape);
        waitUntil([&] { return !open || !open->isVisible(); });
        QCoreApplication::processEvents();
        // Escape closed only the popup: the editor is still on the stack.
        EXPECT_EQ(stack.depth(), 2);
    }
    // With nothing open, Escape now leaves the editor.
    QTest::keyClick(stack.window()->windowHandle(), Qt::Key_Escape);
    awaitTask(std::move(shown));
    EXPECT_EQ(stack.depth(), 1);
}

// Records the alerts raised while it lives.
struct AlertRecorder {
    AlertRecorder() {
        // Accessibility must be on for events to reach the handler.
        switchAccessibilityOn();
        alerts().clear();
        // Records alert events as "alert <name>" when the element's role is AlertMessage,
        // otherwise "other <name>".
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Alert)
                if (QAccessibleInterface* item = event->accessibleInterface())
                    alerts() << QStringLiteral("%1 %2").arg(item->role() == QAccessible::AlertMessage ? "alert" : "other",
                                                            item->text(QAccessible::Name));
        });
    }
    // Detaches the recording handler when the recorder goes.
    ~AlertRecorder() { QAccessible::installUpdateHandler(nullptr); }
    // The handler is a lambda without captures, converted to a function pointer, so the list lives
    // in a static it can reach.
    static QStringList& alerts() {
        static QStringList raised;
        return raised;
    }
};

TEST(TransientMessageTest, EachMessageRaisesAnAlertWithItsText) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    // Created after the window shows and before the messages, so only their alerts are recorded.
    AlertRecorder recorder;
    showTransientMessage(&window, QStringLiteral("Database importato"));
    showTransientMessage(&window, QStringLiteral("Errore durante l’esportazione"));
    // Two messages, two alerts, in the order they were shown.
    EXPECT_EQ(AlertRecorder::alerts(),
              (QStringList{"alert Database importato", QString::fromUtf8("alert Errore durante l’esportazione")}));
}

} // namespace
