/*
 * Gives registered QComboBoxes their own accessible interface. setSelectorAccessible installs a
 * factory once per process, forgets any interface already built for the box and adds the box to a
 * static registry. The factory answers only for registered objects and returns null for the rest.
 * The interface reports the current text as value and as read-only text, expanded state from the
 * list view's visibility, and the view as its only child. A box leaves the registry when it is
 * destroyed.
 */
#include "ui/kit/selector_accessible.h"

#include "ui/kit/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QSet>

namespace deduvere {

namespace {

// A function-local static, created on first use; its pointers serve only for identity lookups.
QSet<const QObject*>& selectors() {
    static QSet<const QObject*> registry;
    return registry;
}

// Read-only text: the choice shown, which screen readers speak as the selector's value.
class SelectorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit SelectorAccessible(QComboBox* selector)
        : QAccessibleWidget(selector, QAccessible::ComboBox) {}

    // Hands out the text interface alongside the widget's own interfaces.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return choice();
        return QAccessibleWidget::text(kind);
    }

    // Expanded and collapsed follow whether the list view is visible at the moment of the query.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const bool open = selector()->view()->isVisible();
        state.expandable = true;
        state.expanded = open;
        state.collapsed = !open;
        return state;
    }

    // There is always exactly one child, the list view, whether it is open or not.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(selector()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == selector()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override {
        return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
    }
    // Both press and show-menu open the list.
    void doAction(const QString& name) override {
        if (name == pressAction() || name == showMenuAction())
            selector()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

    // Text calls read the current choice: a five-character choice gives characterCount 5, and
    // text(1, 3) gives its second and third characters.
    QString text(int start, int end) const override { return choice().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(choice().size()); }
    // No selection and a caret fixed at 0, since the text cannot be edited here.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    // No character is found at any point.
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

private:
    // The cast holds because the factory builds this interface only for registered combo boxes.
    QComboBox* selector() const { return static_cast<QComboBox*>(widget()); }
    QString choice() const { return selector()->currentText(); }
};

QAccessibleInterface* selectorFactory(const QString&, QObject* object) {
    if (!selectors().contains(object))
        return nullptr;
    return new SelectorAccessible(static_cast<QComboBox*>(object));
}

} // namespace

void setSelectorAccessible(QComboBox* selector) {
    // A static initialiser runs once, so the factory is installed once however many selectors are
    // set up.
    static const bool installed = [] {
        QAccessible::installFactory(selectorFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Dropping the cached interface makes the next query go through the factory; an interface
    // built earlier would otherwise stay in use.
    forgetAccessibleInterface(selector);
    // The open list reads as what it chooses.
    selector->view()->setAccessibleName(selector->accessibleName());
    selectors().insert(selector);
    // Removing the pointer on destruction keeps a later object at the same address from being
    // taken for a selector.
    QObject::connect(selector, &QObject::destroyed, [selector] { selectors().remove(selector); });
}

} // namespace deduvere
