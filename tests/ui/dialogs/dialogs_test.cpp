/*
 * Tests the technician dialog's required-field check and every way of leaving the organization
 * dialog. Each organization case opens the dialog through ask over a shown window, with "Arcieri"
 * filled in, and checks the field holds it. It then leaves the dialog by one route and compares
 * the awaited result. A cancelled dialog yields nullopt, while an accepted one yields the field's
 * text, even when that text is empty.
 */
#include "support/await_task.h"
#include "support/widget_helpers.h"
#include "ui/dialogs/organization_dialog.h"
#include "ui/dialogs/technician_dialog.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Whitespace-only text counts as empty, while surrounding spaces around a real name are accepted.
// Nullopt means no error.
TEST(TechnicianDialogTest, RequiredRejectsEmptyAndBlankText) {
    EXPECT_EQ(TechnicianDialog::required(QString()), QStringLiteral("Campo obbligatorio"));
    EXPECT_EQ(TechnicianDialog::required(QStringLiteral("  \t")), QStringLiteral("Campo obbligatorio"));
    EXPECT_EQ(TechnicianDialog::required(QStringLiteral(" Anna ")), std::nullopt);
}

// Enter on a cleared field yields an empty QString, not nullopt, so an accepted empty name stays
// distinct from a cancel.
TEST(OrganizationDialogTest, OutcomesOfEachWayOut) {
    const struct {
        const char* way;
        std::optional<QString> expected;
    } cases[] = {
        {"Annulla", std::nullopt},
        {"Escape", std::nullopt},
        {"a click outside", std::nullopt},
        {"Salva", QStringLiteral("Arcieri")},
        {"Enter with an empty field", QString()},
        {"typed then Salva", QStringLiteral("Nuovo nome")},
    };
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        auto asking = OrganizationDialog::ask(&window, QStringLiteral("Arcieri"));
        QWidget* dialog = waitForTopLevel(QStringLiteral("organization-dialog"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("organization-name"));
        EXPECT_EQ(field->text(), QStringLiteral("Arcieri"));
        const QString way = QString::fromLatin1(c.way);
        if (way == QStringLiteral("Escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (way.endsWith(QStringLiteral("outside"))) {
            // Clicks the scrim shown over the window near its top-left corner, away from the
            // centred dialog.
            QTest::mouseClick(visibleChild(&window, QStringLiteral("dialog-scrim")), Qt::LeftButton, {}, QPoint(5, 5));
        } else if (way.startsWith(QStringLiteral("Enter"))) {
            field->clear();
            QTest::keyClick(field, Qt::Key_Return);
        } else if (way.startsWith(QStringLiteral("typed"))) {
            field->clear();
            QTest::keyClicks(field, QStringLiteral("Nuovo nome"));
            buttonWithText(dialog, QStringLiteral("Salva"))->click();
        } else {
            buttonWithText(dialog, way)->click();
        }
        EXPECT_EQ(awaitTask(std::move(asking)), c.expected);
        // Handles what the closed dialog leaves queued before the next case opens another with the
        // same object name.
        QCoreApplication::processEvents();
    }
}

} // namespace
