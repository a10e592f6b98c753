#pragma once

#include <QAccessible>
#include <QString>

#include <functional>

class QAbstractButton;
class QAbstractScrollArea;
class QKeySequence;
class QWidget;

namespace deduvere {

// What assistive technology is told about a widget whose own class says too little: its role, the
// action of pressing it, the value it shows and, for one of a set (a tab), whether it is the one
// chosen. Set it before the widget is first shown.
struct AccessibleBehaviour {
    QAccessible::Role role = QAccessible::Button;
    std::function<void()> press;
    std::function<QString()> value;
    std::function<bool()> selected;
};
void setAccessibleBehaviour(QWidget* widget, AccessibleBehaviour behaviour);

// Tells assistive technology that the widget's selected state may have changed.
void notifySelectedChanged(QWidget* widget);

// Forgets the interface Qt made for the object before a factory of ours could: setting a name or a
// text announces the change and so makes one, which would otherwise stay.
void forgetAccessibleInterface(QObject* object);

// Names the area's scroll bars after the area, so that a screen reader tells what a bar scrolls.
void nameScrollBars(QAbstractScrollArea* area);

// Tells screen readers to read the widget's text now (a transient message).
void raiseAlert(QWidget* widget);

// The keys trigger the button; its tooltip names them after its label.
void setButtonShortcut(QAbstractButton* button, const QKeySequence& keys);

} // namespace deduvere
