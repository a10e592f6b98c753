/*
 * Re-places the children on every resize, then asks the parent layout to resize it when the
 * arranged height at the new width differs from the current one.
 */
#include "ui/kit/layout/arranged_widget.h"

namespace deduvere {

ArrangedWidget::ArrangedWidget(Arrange arrange, int hintWidth, QWidget* parent)
    : QWidget(parent)
    , arrange_(std::move(arrange))
    , hintWidth_(hintWidth) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag, layouts would not ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ArrangedWidget::resizeEvent(QResizeEvent*) {
    rearrange();
    // Height follows the width: tell the parent layout.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

} // namespace deduvere
