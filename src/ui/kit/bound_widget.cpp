/*
 * Asks every BoundWidget below root, at any depth, to refresh.
 */
#include "ui/kit/bound_widget.h"

namespace deduvere {

void BoundWidget::refreshAll(QWidget* root) {
    for (BoundWidget* control : root->findChildren<BoundWidget*>())
        control->refresh();
}

} // namespace deduvere
