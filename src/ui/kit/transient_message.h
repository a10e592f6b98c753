#pragma once

#include <QString>
#include <chrono>
#include <functional>

class QWidget;

namespace deduvere {

// Shows text for a few seconds at the bottom of the window holding context; a newer message
// replaces the one shown.
void showTransientMessage(QWidget* context, const QString& text);

// What a message offers to undo: its button, labelled label, and Ctrl+Z call undo while it shows.
struct UndoAction {
    QString label;
    std::function<void()> undo;
    // The offer ended unused: its time ran out or a newer message took its place.
    std::function<void()> onExpired;
};

// The same with an undo offered for duration.
void showTransientMessage(QWidget* context, const QString& text, UndoAction action,
                          std::chrono::milliseconds duration);

} // namespace deduvere
