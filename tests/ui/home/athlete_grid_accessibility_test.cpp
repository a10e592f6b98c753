/*
 * Tests the home screen's keyboard use and accessibility: the card grid as an accessible list,
 * arrow-key movement of the focus ring, the sheet picker cards, and the shortcuts of the home grid
 * and editor page. Cards are checked both through QAccessible interfaces and by reading pixels
 * where the focus ring is drawn. Open and delete requests are captured through callbacks or
 * signals and compared with the expected athletes.
 */
#include "support/accessibility_on.h"
#include "support/await_task.h"
#include "support/sample_athletes.h"
#include "support/summaries.h"
#include "support/widget_helpers.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/kit/card.h"
#include "ui/kit/page_stack.h"
#include "ui/theme/color_scheme.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

TEST(AthleteGridAccessibilityTest, CardsAreListItemsWithDescriptionAndDelete) {
    AthleteCardView view;
    view.resize(800, 600);
    // An empty filter keeps every athlete, giving four cards grouped by person.
    view.setGroups(visibleAthletes(summariesOf(someAthletes()), QString()));
    view.show();
    SummaryList opened;
    SummaryList deleted;
    QObject::connect(&view, &AthleteCardView::openRequested, [&](const SummaryList& group) { opened = group; });
    QObject::connect(&view, &AthleteCardView::deleteRequested, [&](const SummaryList& group) { deleted = group; });

    // The view is exposed as a list named "Atleti" with one list item per card.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&view);
    EXPECT_EQ(grid->role(), QAccessible::List);
    EXPECT_EQ(grid->text(QAccessible::Name), QStringLiteral("Atleti"));
    ASSERT_EQ(grid->childCount(), 4);
    // Cards come in surname order. Each description joins the sheet count, the club when one is
    // set, and the reassessment date.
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
        // A card's accessible rect is its cardRect moved into global coordinates through the
        // viewport.
        EXPECT_EQ(card->rect(), QRect(view.viewport()->mapToGlobal(view.cardRect(i).topLeft()), view.cardRect(i).size()));
        ASSERT_EQ(card->childCount(), 1);
        EXPECT_EQ(card->child(0)->role(), QAccessible::Button);
        EXPECT_EQ(card->child(0)->text(QAccessible::Name), QStringLiteral("Elimina"));
        EXPECT_EQ(card->child(0)->parent(), card);
    }
    // Pressing card 2 opens its whole group, here two sheets with "1" first.
    grid->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.front()->id(), QStringLiteral("1"));
    // Pressing the delete child of card 3 requests deletion of that card's group.
    grid->child(3)->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted.front()->id(), QStringLiteral("4"));
    // Hit-testing the centre of card 1 finds card 1.
    EXPECT_EQ(grid->childAt(grid->child(1)->rect().center().x(), grid->child(1)->rect().center().y()), grid->child(1));

    // Fewer cards: the list shrinks and the items read the new cards.
    view.setGroups(visibleAthletes(summariesOf(someAthletes()), QStringLiteral("verdi")));
    // After filtering on "verdi" one item remains, and an out-of-range child is null.
    ASSERT_EQ(grid->childCount(), 1);
    EXPECT_EQ(grid->child(0)->text(QAccessible::Name), QStringLiteral("Verdi Anna"));
    EXPECT_EQ(grid->child(1), nullptr);
}

// The colour of the viewport's pixel on the left edge of the card, where the ring is drawn.
QRgb edgeColor(AthleteCardView& view, int index) {
    // One pixel inside the card's left edge, where the ring is drawn.
    const QRect card = view.cardRect(index);
    return view.viewport()->grab().toImage().pixelColor(card.left() + 1, card.center().y()).rgb();
}

TEST(AthleteGridKeyboardTest, TabReachesTheGridArrowsMoveTheRingEnterOpensDeleteAsks) {
    // Accessibility is switched on so the view's accessible focus and states can be read below.
    switchAccessibilityOn();
    std::vector<QString> opened;
    std::vector<QString> deleted;
    HomeAthleteGrid grid({[] {}, [&](const SummaryList& group) { opened.push_back(group.front()->displayName()); },
                          [&](const SummaryList& group) { deleted.push_back(group.front()->displayName()); }, [] {},
                          [] {}, [] {}});
    SummaryList sheets = summariesOf(someAthletes());
    // A fifth athlete, Gialli Ugo, is added so that the last row holds a single card.
    sheets.push_back(summariesOf({sheet("6", athlete("Gialli", "Ugo"))}).front());
    grid.setSheets(sheets);
    // At 560 px the view fits two columns.
    grid.resize(560, 700); // two columns
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    AthleteCardView* view = grid.cardView();
    ASSERT_EQ(view->columns(), 2);

    grid.findChild<QLineEdit*>()->setFocus();
    int tabs = 0;
    // Tabs forward from the search field, capped at 10 presses so a broken tab order fails instead
    // of looping.
    while (!view->hasFocus() && tabs < 10) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ++tabs;
    }
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(tabs, 8); // import, export, "Esporta CSV", "Aggiungi scheda", the three chips, the grid
    EXPECT_EQ(view->currentIndex(), 0);
    const QRgb primary = currentColorScheme().primary.rgb();
    // Only the current card draws the ring.
    EXPECT_EQ(edgeColor(*view, 0), primary);
    EXPECT_NE(edgeColor(*view, 1), primary);

    // Cards: Bianchi Gialli / Neri Rossi / Verdi.
    const struct {
        Qt::Key key;
        int current;
    } moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3}, {Qt::Key_Left, 2}, {Qt::Key_Down, 4},
                 {Qt::Key_Right, 4}, {Qt::Key_Up, 2},   {Qt::Key_Home, 0}, {Qt::Key_Up, 0},   {Qt::Key_End, 4}};
    for (const auto& move : moves) {
        QTest::keyClick(view, move.key);
        EXPECT_EQ(view->currentIndex(), move.current) << QKeySequence(move.key).toString().toStdString();
    }
    EXPECT_EQ(edgeColor(*view, 4), primary);
    EXPECT_NE(edgeColor(*view, 0), primary);
    // The accessible focus child follows the current card.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view)->focusChild()->text(QAccessible::Name),
              QStringLiteral("Verdi Anna"));

    // Return opens card 4 (Verdi). Up moves to card 2 (Neri), which Delete asks to remove.
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("Verdi Anna")});
    EXPECT_EQ(deleted, std::vector<QString>{QStringLiteral("Neri Luca")});

    // Tab goes on to the card's "Elimina", which Space presses; Shift+Tab goes back to the card.
    QAccessibleInterface* bin = QAccessible::queryAccessibleInterface(view)->child(2)->child(0);
    // Tab inside the grid moves accessible focus to the current card's delete button, while
    // keyboard focus stays on the view.
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_TRUE(view->hasFocus());
    EXPECT_TRUE(bin->state().focused);
    EXPECT_FALSE(bin->parent()->state().focused);
    const QRect binRect = view->deleteButtonRect(2);
    // The ring is drawn around the bin, so its top edge turns primary.
    EXPECT_EQ(view->viewport()->grab().toImage().pixelColor(binRect.center().x(), binRect.top() + 1).rgb(), primary);
    // Space presses the focused bin, asking to delete Neri again.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(deleted, (std::vector<QString>{QStringLiteral("Neri Luca"), QStringLiteral("Neri Luca")}));
    QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(bin->parent()->state().focused);
    EXPECT_FALSE(bin->state().focused);
    // Back to the bin, so the next Tab leaves the grid rather than stopping on it.
    QTest::keyClick(view, Qt::Key_Tab);

    // Leaving the grid takes the ring away.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_FALSE(view->hasFocus());
    // Once the view loses focus, no card keeps the ring.
    EXPECT_NE(edgeColor(*view, 2), primary);
}

TEST(SheetPickerKeyboardTest, CardsAreNamedByDateAndWorkFromTheKeyboard) {
    std::vector<QString> opened;
    std::vector<QString> deleted;
    auto older = sheet("1", athlete("Rossi", "Mario"));
    auto newer = sheet("2", athlete("Rossi", "Mario"));
    // The older sheet carries an explicit date, and the newer one a season, which becomes its
    // card's description.
    older->setField(QStringLiteral("dataScheda"), QStringLiteral("2025-01-10"));
    newer->setField(QStringLiteral("stagione"), QStringLiteral("2025"));
    AthleteSheetPicker picker(summariesOf({older, newer}), ReassessmentRule(),
                              {[&](const std::shared_ptr<SheetSummary>& s) { opened.push_back(s->id()); }, [] {},
                               [&](const std::shared_ptr<SheetSummary>& s) { deleted.push_back(s->id()); }});
    picker.resize(900, 700);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    auto* first = picker.findChild<Card*>(QStringLiteral("sheet-card-2"));
    auto* second = picker.findChild<Card*>(QStringLiteral("sheet-card-1"));
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(first);
    EXPECT_EQ(card->role(), QAccessible::ListItem);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("05/03/2025"));
    EXPECT_EQ(card->text(QAccessible::Description), QStringLiteral("Stagione 2025"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(second)->text(QAccessible::Name), QStringLiteral("10/01/2025"));

    first->setFocus();
    // Right moves focus to the next card in the picker.
    QTest::keyClick(first, Qt::Key_Right);
    EXPECT_TRUE(second->hasFocus());
    // Return opens the focused card, sheet "1". Left returns to sheet "2".
    QTest::keyClick(second, Qt::Key_Return);
    QTest::keyClick(second, Qt::Key_Left);
    EXPECT_TRUE(first->hasFocus());
    // The focused card draws the ring on its left edge.
    EXPECT_EQ(first->grab().toImage().pixelColor(1, first->height() / 2).rgb(), currentColorScheme().primary.rgb());
    // Delete asks for sheet "2". The accessible press then opens it, making it the second opened
    // id.
    QTest::keyClick(first, Qt::Key_Delete);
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
    // Ctrl+F moves focus from the cards to the search field.
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(grid.findChild<QLineEdit*>()->hasFocus());
    // A button's shortcut clicks it the way a mouse does, pressed for a moment.
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    waitUntil([&] { return newSheets == 1; });
    EXPECT_EQ(grid.findChild<QLineEdit*>()->toolTip(), QStringLiteral("Cerca atleta (Ctrl+F)"));
    EXPECT_EQ(grid.findChild<QWidget*>(QStringLiteral("add-sheet-button"))->toolTip(),
              QStringLiteral("Aggiungi scheda (Ctrl+N)"));

    PageStack stack;
    stack.resize(1280, 900);
    // A base page keeps the stack at depth 1 once each editor page is popped.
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
    // Each back shortcut is tried on a fresh editor page.
    for (const QKeyCombination back : {QKeyCombination(Qt::AltModifier, Qt::Key_Left), QKeyCombination(Qt::Key_Escape)}) {
        auto* page = new AthleteFormPage(sheet("1", athlete("Rossi", "Mario")), [&] { ++saves; }, BrandingSettings());
        // The task from push is awaited after the back key, and the stack must then be back to
        // depth 1.
        auto shown = stack.push(page);
        QCoreApplication::processEvents();
        for (const auto& t : tooltips)
            EXPECT_EQ(page->findChild<QWidget*>(QString::fromLatin1(t.button))->toolTip(), QString::fromUtf8(t.tooltip));
        const int before = saves;
        // Ctrl+S saves at once, without waiting for the autosave pause.
        QTest::keyClick(&stack, Qt::Key_S, Qt::ControlModifier);
        waitUntil([&] { return saves == before + 1; });
        QTest::keyClick(&stack, back.key(), back.keyboardModifiers());
        awaitTask(std::move(shown));
        EXPECT_EQ(stack.depth(), 1);
    }
}

} // namespace
