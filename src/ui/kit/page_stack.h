#pragma once

#include <QCoro/QCoroTask>
#include <QStackedWidget>

namespace deduvere {

// Full pages on top of each other; only the top one is shown. A page closes by pop(), which
// its title bar's back control, Alt+Left and an Escape that nothing in the page used call.
class PageStack : public QStackedWidget {
    Q_OBJECT

public:
    explicit PageStack(QWidget* parent = nullptr);

    // Shows page on top (the stack takes it) and completes when it has been closed.
    QCoro::Task<void> push(QWidget* page);
    // Closes the top page, unless it is the first one.
    void pop();
    // Closes every page above the first at once, top first (the window is closing).
    void popAll();
    int depth() const { return count(); }
    QWidget* top() const { return currentWidget(); }

    // The stack a widget is shown in, or none.
    static PageStack* of(QWidget* widget);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace deduvere
