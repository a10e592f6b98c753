#pragma once

#include "core/platform/async/off_thread.h"
#include "core/storage/app_database.h"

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

// Lets every database job issued so far, and what their completions start, run to its end.
inline void drainPendingWork() {
    // Enough rounds for the chains a shown home screen starts by itself after the grid (the daily
    // check, the automatic backup), each of whose steps waits for the one before.
    for (int round = 0; round < 12; ++round) {
        // Outside exec() pages closed with deleteLater would otherwise wait for the test's end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bool done = false;
        auto connection = AppDatabase::instance().connection();
        auto drain = [](QCoro::Task<std::shared_ptr<Database>> opening, bool* finished) -> QCoro::Task<void> {
            const auto database = co_await opening;
            const auto nothing = [](SqlSession&) {};
            co_await database->run(nothing);
            *finished = true;
        }(std::move(connection), &done);
        waitUntil([&] { return done; });
        offThreadPool().waitForDone();
        QCoreApplication::processEvents();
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

// Waits for the top-level widget with this object name to be shown, and yields it.
inline QWidget* waitForTopLevel(const QString& objectName) {
    QWidget* shown = nullptr;
    waitUntil([&] { return (shown = visibleTopLevel(objectName)) != nullptr; });
    return shown;
}

// The visible widget below root with this object name, or none.
inline QWidget* visibleChild(QWidget* root, const QString& objectName) {
    for (QWidget* widget : root->findChildren<QWidget*>(objectName))
        if (widget->isVisible())
            return widget;
    return nullptr;
}

// The visible button below root whose text, tooltip or accessible name is text, or none.
inline QAbstractButton* buttonWithText(QWidget* root, const QString& text) {
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if ((button->text() == text || button->toolTip() == text || button->accessibleName() == text) &&
            button->isVisible())
            return button;
    return nullptr;
}

} // namespace deduvere::test
