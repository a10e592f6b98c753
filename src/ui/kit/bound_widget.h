#pragma once

#include <QWidget>

namespace deduvere {

// A control bound to a value of the edited sheet. refresh() shows the current value without
// touching what the user is typing when it is already that value.
class BoundWidget : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual void refresh() = 0;

    // Refreshes every bound control below root.
    static void refreshAll(QWidget* root);
};

} // namespace deduvere
