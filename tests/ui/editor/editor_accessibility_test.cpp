/*
 * Checks what the athlete editor exposes through QAccessible: the roles, names, values and states
 * of the navigation entries, the date field, the text fields, the photo box and each row's
 * drop-downs, including their open list of choices. A second test pushes the editor onto a
 * PageStack. It opens a drop-down list and then the date dialog by keyboard, and sends Escape
 * through the window system. Each Escape must close only that popup, leaving the editor in place.
 * A final Escape leaves the editor and completes the push.
 */
#include "support/await_task.h"
#include "support/sample_athletes.h"
#include "support/widget_helpers.h"
#include "ui/editor/assessment_row.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/kit/page_stack.h"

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

// Finds a descendant by object name and returns its accessible interface.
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
    // Each button in the navigation rail must be a page tab, and their names, in order, are the
    // five section labels.
    for (QAbstractButton* entry : window.findChild<QWidget*>(QStringLiteral("navigation-rail"))->findChildren<QAbstractButton*>()) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(entry);
        EXPECT_EQ(item->role(), QAccessible::PageTab) << entry->text().toStdString();
        tabs << item->text(QAccessible::Name);
    }
    EXPECT_EQ(tabs, (QStringList{"Anagrafica", "Fondamentali", "Esecuzione", "Mentale", "Piano"}));
    // Recomputed on each call, so it reflects the selection after a click.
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
    EXPECT_EQ(date->text(QAccessible::Value), QStringLiteral("05/03/2025"));
    // Pressed through the action interface, as assistive software would, rather than by a mouse
    // click.
    date->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    waitUntil([] { return visibleTopLevel(QStringLiteral("date-picker")) != nullptr; });
    // The QPointer becomes null once the picker is deleted, which the wait below relies on.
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
    // The label's first three characters are dropped and replaced with "2. ", the second row's
    // number.
    const QString rowText = QStringLiteral("2. ") + row->findChild<QLabel*>()->text().mid(3);
    // Index 4 is the choice "5", which the value checks below expect.
    row->findChild<QComboBox*>(QStringLiteral("score"))->setCurrentIndex(4);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row->findChild<QComboBox*>(QStringLiteral("score")))
                  ->text(QAccessible::Name),
              QStringLiteral("Val. 1–5 ") + rowText);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row->findChild<QComboBox*>(QStringLiteral("priority")))
                  ->text(QAccessible::Name),
              QStringLiteral("Priorità ") + rowText);
    auto* priority = row->findChild<QComboBox*>(QStringLiteral("priority"));
    priority->setCurrentIndex(1);
    const struct {
        QComboBox* selector;
        const char* value;
        QStringList choices;
    } selectors[] = {{row->findChild<QComboBox*>(QStringLiteral("score")), "5", {"1", "2", "3", "4", "5"}},
                     {priority, "M - Media", {"A - Alta", "M - Media", "B - Bassa"}}};
    // Closed, each selector's value and full text are its choice, and it reports collapsed. Open,
    // it reports expanded, with one List child whose parent is the selector. That list's entry
    // names are all the choices, and only the current one is selected.
    for (const auto& expected : selectors) {
        SCOPED_TRACE(expected.value);
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(expected.selector);
        EXPECT_EQ(item->text(QAccessible::Value), QString::fromUtf8(expected.value));
        ASSERT_NE(item->textInterface(), nullptr);
        EXPECT_EQ(item->textInterface()->text(0, item->textInterface()->characterCount()), QString::fromUtf8(expected.value));
        EXPECT_TRUE(item->state().collapsed);
        // Open, the list of choices is the selector's child, its current choice selected.
        expected.selector->showPopup();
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
        expected.selector->hidePopup();
    }
}

// The stack starts with a placeholder page, so pushing the editor gives depth 2. Each popup is
// opened by keyboard, Alt+Down or Space, and closed with Escape; the depth must stay 2. Only an
// Escape with no popup open pops the editor and completes the push's task.
TEST(EscapeTest, ClosesOnlyTheOpenListOrDialogAndThenLeavesTheEditor) {
    PageStack stack;
    stack.resize(1280, 900);
    stack.addWidget(new QWidget);
    stack.show();
    // The stack's window must be active so keyboard events reach it.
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
             QTest::keyClick(score, Qt::Key_Down, Qt::AltModifier);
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
        // Waits until the popup's own window has focus, so the Escape goes to it and not to the
        // stack.
        waitUntil([&] { return open->isVisible() && QGuiApplication::focusWindow() == open->windowHandle(); });
        // Through the window system, as a key typed reaches it.
        QTest::keyClick(open->windowHandle(), Qt::Key_Escape);
        waitUntil([&] { return !open || !open->isVisible(); });
        QCoreApplication::processEvents();
        EXPECT_EQ(stack.depth(), 2);
    }
    // With no popup open, Escape reaches the stack and leaves the editor.
    QTest::keyClick(stack.window()->windowHandle(), Qt::Key_Escape);
    awaitTask(std::move(shown));
    EXPECT_EQ(stack.depth(), 1);
}

} // namespace
