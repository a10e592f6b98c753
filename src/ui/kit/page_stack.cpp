#include "ui/kit/page_stack.h"

#include "core/platform/async/next_signal.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>

namespace deduvere {

PageStack::PageStack(QWidget* parent)
    : QStackedWidget(parent) {
    auto* back = new QShortcut(QKeySequence(QKeySequence::Back), this);
    connect(back, &QShortcut::activated, this, &PageStack::pop);
}

void PageStack::keyPressEvent(QKeyEvent* event) {
    // Escape goes back only when no control of the page used it: a shortcut would also take
    // the Escape that closes an open list.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && count() > 1) {
        // Once this key's delivery is over, from the event loop, which then deletes the page.
        QMetaObject::invokeMethod(this, &PageStack::pop, Qt::QueuedConnection);
        event->accept();
        return;
    }
    QStackedWidget::keyPressEvent(event);
}

QCoro::Task<void> PageStack::push(QWidget* page) {
    addWidget(page);
    setCurrentWidget(page);
    // Closing a page deletes it; waiting for that page alone misses nothing when several close
    // at once.
    NextSignal deleted(page, &QObject::destroyed);
    co_await deleted;
}

void PageStack::pop() {
    if (count() < 2)
        return;
    QWidget* page = widget(count() - 1);
    removeWidget(page);
    setCurrentIndex(count() - 1);
    page->deleteLater();
}

void PageStack::popAll() {
    while (count() > 1) {
        QWidget* page = widget(count() - 1);
        removeWidget(page);
        delete page;
    }
}

PageStack* PageStack::of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<PageStack*>(w))
            return stack;
    return nullptr;
}

} // namespace deduvere
