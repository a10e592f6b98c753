/*
 * Keeps a process-wide map from widgets to their AccessibleBehaviour. A Qt accessibility factory,
 * installed once, wraps each registered widget in BehaviourAccessible, which answers value,
 * selected state and a press action from the stored callbacks. The other helpers send
 * accessibility events, name scroll bars and pair shortcuts with tooltips.
 */
#include "ui/kit/accessibility.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// A function-local static is built on first use, whatever order static objects are initialized in.
QHash<const QObject*, AccessibleBehaviour>& behaviours() {
    static QHash<const QObject*, AccessibleBehaviour> registry;
    return registry;
}

class BehaviourAccessible : public QAccessibleWidget {
public:
    BehaviourAccessible(QWidget* widget, const AccessibleBehaviour& behaviour)
        : QAccessibleWidget(widget, behaviour.role)
        , behaviour_(behaviour) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value && behaviour_.value)
            return behaviour_.value();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // A widget is marked selectable only when a selected callback is given; otherwise Qt's own
        // state stands.
        if (behaviour_.selected) {
            state.selectable = true;
            state.selected = behaviour_.selected();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (behaviour_.press)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction() && behaviour_.press)
            behaviour_.press();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    AccessibleBehaviour behaviour_;
};

QAccessibleInterface* behaviourFactory(const QString&, QObject* object) {
    const auto found = behaviours().constFind(object);
    // Returning null for unregistered objects lets Qt use its other factories and default
    // interfaces.
    if (found == behaviours().constEnd() || !object->isWidgetType())
        return nullptr;
    return new BehaviourAccessible(static_cast<QWidget*>(object), *found);
}

} // namespace

void setAccessibleBehaviour(QWidget* widget, AccessibleBehaviour behaviour) {
    // The static's initializer runs once, so the factory is installed on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(behaviourFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Without this, an interface Qt already made would keep being returned and the factory would
    // never be asked.
    forgetAccessibleInterface(widget);
    behaviours().insert(widget, std::move(behaviour));
    // The entry is removed on destruction, so a later widget at the same address does not inherit
    // it.
    QObject::connect(widget, &QObject::destroyed, [widget] { behaviours().remove(widget); });
}

void notifySelectedChanged(QWidget* widget) {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void forgetAccessibleInterface(QObject* object) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void nameScrollBars(QAbstractScrollArea* area) {
    area->verticalScrollBar()->setAccessibleName(area->accessibleName());
    area->horizontalScrollBar()->setAccessibleName(area->accessibleName());
}

void raiseAlert(QWidget* widget) {
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void setButtonShortcut(QAbstractButton* button, const QKeySequence& keys) {
    button->setShortcut(keys);
    const QString label = button->text().isEmpty() ? button->accessibleName() : button->text();
    // For example, label "Elimina" with Ctrl+D gives "Elimina (Ctrl+D)"; icon-only buttons fall
    // back to their accessible name.
    button->setToolTip(u"%1 (%2)"_s.arg(label, keys.toString(QKeySequence::NativeText)));
}

} // namespace deduvere
