/*
 * Checks that the application's screens and dialogs expose a usable accessibility tree, and that
 * transient messages announce themselves. The helpers start at a shown widget's accessible
 * interface and recurse through its children. One collects controls without a name, one checks
 * what selectors and tabs report, and one counts what the walk reaches. The main test builds each
 * screen or dialog in turn, runs all three checks on it, and adds up the selectors and tabs across
 * screens. Widgets stay owned by a vector and pending dialog tasks by two others until the end,
 * when any dialog still open is rejected. The last test records Alert events through a global
 * update handler for as long as a recorder object lives.
 */
#include "support/accessibility_on.h"
#include "support/await_task.h"
#include "support/sample_athletes.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/summaries.h"
#include "support/widget_helpers.h"
#include "ui/dialogs/backup_password_dialog.h"
#include "ui/dialogs/organization_dialog.h"
#include "ui/dialogs/protect_backup_dialog.h"
#include "ui/dialogs/technician_dialog.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/dialog/confirm_dialog.h"
#include "ui/kit/page_stack.h"
#include "ui/kit/transient_message.h"
#include "ui/trend/athlete_trend_page.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// An item counts as actionable when its action interface offers any action other than set-focus.
// Taking the focus is judged separately from the focusable state, so an item whose only action is
// focus does not count here.
bool actionable(QAccessibleInterface* item) {
    QAccessibleActionInterface* actions = item->actionInterface();
    if (!actions)
        return false;
    for (const QString& action : actions->actionNames())
        if (action != QAccessibleActionInterface::setFocusAction())
            return true;
    return false;
}

// Roles that say nothing about what an element is. A focusable element with one of these roles is
// reported even when it has a name.
const QList<QAccessible::Role> fillerRoles{QAccessible::NoRole, QAccessible::Client, QAccessible::Pane,
                                          QAccessible::Grouping};

// Every shown element below root that takes the focus, has an action or scrolls but has no name,
// or takes the focus with no role, each as the path of roles and object names that leads to it.
QStringList unnamedControls(QObject* root) {
    // Each entry is a path whose steps are the parent path plus the role in hex and the object
    // name. For example, role 43 with object name "save" under "/c" becomes "/c/2b:save".
    QStringList found;
    std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* item,
                                                                          const QString& path) {
        // An invisible element is skipped together with its whole subtree. Null children are also
        // caught here, so the loop below can pass child(i) unchecked.
        if (!item || !item->isValid() || item->state().invisible)
            return;
        const QString here = QStringLiteral("%1/%2:%3")
                                 .arg(path)
                                 .arg(static_cast<int>(item->role()), 0, 16)
                                 .arg(item->object() ? item->object()->objectName() : QString());
        // A scroll bar counts as a control even when it takes no focus and offers no action.
        const bool control = item->state().focusable || actionable(item) || item->role() == QAccessible::ScrollBar;
        if (control && item->text(QAccessible::Name).trimmed().isEmpty())
            found << here;
        if (item->state().focusable && fillerRoles.contains(item->role()))
            found << here + QStringLiteral(" (a focus stop without a role)");
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), here);
    };
    // The root's own interface is checked too, not just its descendants.
    walk(QAccessible::queryAccessibleInterface(root), QString());
    return found;
}

// How many elements below root a walk reaches; a walk that sees nothing proves nothing.
int reachable(QObject* root) {
    // Counts the item itself plus every non-null descendant, so the result is at least 1. Unlike
    // the other walks, it does not skip invisible or invalid elements.
    std::function<int(QAccessibleInterface*)> count = [&](QAccessibleInterface* item) {
        int total = 1;
        for (int i = 0; i < item->childCount(); ++i)
            if (QAccessibleInterface* child = item->child(i))
                total += count(child);
        return total;
    };
    return count(QAccessible::queryAccessibleInterface(root));
}

struct SelectorsAndTabs {
    // Each entry pairs what the element reports with what the widget shows, joined by " instead of
    // ".
    QStringList wrong; // each: what it says against what it shows
    // Totals across the walk, summed by the caller over all screens.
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
        // A selector is recognised by its widget type, not by its role, so a combo box that
        // reports a wrong role is still found and flagged.
        if (auto* selector = qobject_cast<QComboBox*>(item->object())) {
            ++seen.selectors;
            QAccessibleTextInterface* text = item->textInterface();
            // Without a text interface the reported text is "none", which matches only if the
            // current choice reads "none".
            const QString said = QStringLiteral("%1 value '%2' text '%3'")
                                     .arg(item->text(QAccessible::Name), item->text(QAccessible::Value),
                                          text ? text->text(0, text->characterCount()) : QStringLiteral("none"));
            // The expected string repeats the current choice as both value and text. For a
            // selector showing "M", the report must end in "value 'M' text 'M'".
            const QString shown = QStringLiteral("%1 value '%2' text '%2'").arg(item->text(QAccessible::Name), selector->currentText());
            if (item->role() != QAccessible::ComboBox || said != shown)
                seen.wrong << said + QStringLiteral(" instead of ") + shown;
        }
        if (item->role() == QAccessible::PageTab) {
            ++seen.tabs;
            const auto* tab = qobject_cast<QAbstractButton*>(item->object());
            // A tab passes only when it is backed by a button, reports itself selectable, and
            // reports selected exactly when the button is checked.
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

// Six callbacks that do nothing, so the grid can be built without reacting to clicks.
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
    std::vector<std::unique_ptr<QWidget>> keep;
    // Sizes the widget to the given width by 800, shows it and hands ownership to keep. It then
    // processes events so layout and the accessible tree settle before a walk.
    const auto inWindow = [&](QWidget* widget, int width) {
        widget->resize(width, 800);
        widget->show();
        keep.emplace_back(widget);
        QCoreApplication::processEvents();
        return widget;
    };
    // Builds the editor for the front athlete inside a main window and opens the section by
    // clicking the button with its label. In the list below, width 1280 goes with the "rail"
    // screens and 800 with the "bottom bar" ones.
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
    // The asks' tasks are held here so they stay alive until their dialogs are rejected at the
    // end.
    std::vector<QCoro::Task<std::optional<QString>>> organizationAsks;
    std::vector<QCoro::Task<bool>> confirmations;
    // Opens the database and adds a technician name and one athlete sheet with a surname, so the
    // home screen has data to load.
    awaitTask(openedConnection());
    SqliteFile file;
    file.exec(QStringLiteral("INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), "
                             "('technician_last_name', 'Ferri')"));
    file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES "
                             "('1', '2025-01-01T10:00:00.000', '2025-01-01T10:00:00.000');"
                             "INSERT INTO athlete_fields VALUES ('1', 'cognome', 'Rossi')"));
    // The screens are built lazily: each lambda runs only when the loop reaches it, in list order.
    const Screen screens[] = {
        {"home screen", [&] {
             auto* stack = new PageStack;
             auto* home = new HomeScreen(*stack, ThemeMode::Light, [](ThemeMode) {}, BrandingSettings(),
                                         [](BrandingSettings) {}, stack);
             stack->addWidget(home);
             inWindow(stack, 1000);
             // Waits for loading to finish so the walk sees the loaded content, not the loading
             // state.
             waitUntil([&] { return !home->isLoading(); });
             return static_cast<QWidget*>(stack);
         }},
        {"home grid with its cards", [&] {
             auto* grid = new HomeAthleteGrid(quietActions());
             grid->setSheets(summariesOf(athletes));
             return inWindow(grid, 1000);
         }},
        {"sheet picker", [&] {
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
             // The dialog is opened by an asynchronous ask, then found as a top-level window by
             // its object name.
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
             // The date picker opens from the Anagrafica section when Space is pressed on its date
             // field.
             QWidget* editor = editorSection(0, 1280);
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
        // Four is the least a walk must reach; an empty walk would pass the other checks
        // vacuously.
        EXPECT_GE(reachable(shown), 4);
        EXPECT_EQ(unnamedControls(shown), QStringList());
        const SelectorsAndTabs seen = selectorsAndTabs(shown);
        EXPECT_EQ(seen.wrong, QStringList());
        selectors += seen.selectors;
        tabs += seen.tabs;
    }
    // 2 per row of the three assessment sections; 5 tabs in each of the five editor sections.
    EXPECT_EQ(selectors, 2 * (12 + 12 + 16));
    // 5 × 5 = 25 tabs.
    EXPECT_EQ(tabs, 5 * 5);
    // Rejecting the dialogs still open lets the pending ask and confirmation tasks finish before
    // their work is drained.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<QDialog*>(widget); open && open->isVisible())
            open->reject();
    drainPendingWork();
}

// Records the alerts raised while it lives.
struct AlertRecorder {
    AlertRecorder() {
        switchAccessibilityOn();
        alerts().clear();
        // The handler is a plain function pointer, so the lambda cannot capture anything and
        // writes to the static list instead. It records only Alert events that have an interface,
        // tagged "alert" for an AlertMessage role and "other" otherwise, so a wrong role shows up
        // in the comparison.
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Alert)
                if (QAccessibleInterface* item = event->accessibleInterface())
                    alerts() << QStringLiteral("%1 %2").arg(item->role() == QAccessible::AlertMessage ? "alert" : "other",
                                                            item->text(QAccessible::Name));
        });
    }
    // Removes the handler so later tests are not recorded.
    ~AlertRecorder() { QAccessible::installUpdateHandler(nullptr); }
    static QStringList& alerts() {
        static QStringList raised;
        return raised;
    }
};

// Each call must raise exactly one alert, in call order, carrying the message text; the second
// message checks that non-ASCII text survives.
TEST(TransientMessageTest, EachMessageRaisesAnAlertWithItsText) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    AlertRecorder recorder;
    showTransientMessage(&window, QStringLiteral("Database importato"));
    showTransientMessage(&window, QStringLiteral("Errore durante l’esportazione"));
    EXPECT_EQ(AlertRecorder::alerts(),
              (QStringList{"alert Database importato", QString::fromUtf8("alert Errore durante l’esportazione")}));
}

} // namespace
