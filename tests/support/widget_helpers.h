#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>

namespace deduvere::test {

// Spins the event loop until the condition holds; fails after the timeout.
inline void waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            throw std::runtime_error("condition not met in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The visible top-level widget (a window or dialog) with this object name, or none.
template <typename T = QWidget>
T* visibleTopLevel(const QString& objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName && widget->isVisible())
            if (auto* typed = qobject_cast<T*>(widget))
                return typed;
    return nullptr;
}

// The visible button below root whose text or tooltip is text, or none.
inline QAbstractButton* buttonWithText(QWidget* root, const QString& text) {
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if ((button->text() == text || button->toolTip() == text) && button->isVisible())
            return button;
    return nullptr;
}

} // namespace deduvere::test
