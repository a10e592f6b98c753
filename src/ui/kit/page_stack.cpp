#include "ui/kit/page_stack.h"

#include "core/platform/async/next_signal.h"

#include <QKeySequence>
#include <QShortcut>

namespace deduvere {

PageStack::PageStack(QWidget* parent)
    : QStackedWidget(parent) {
    // Escape too, unless what has the focus uses it first (an open list, a dialog).
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Back), QKeySequence(Qt::Key_Escape)}) {
        auto* back = new QShortcut(keys, this);
        connect(back, &QShortcut::activated, this, &PageStack::pop);
    }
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
