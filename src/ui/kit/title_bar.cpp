#include "ui/kit/title_bar.h"

#include "ui/kit/buttons.h"
#include "ui/kit/page_stack.h"
#include "ui/theme/color_scheme.h"

#include <QKeySequence>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace deduvere {

TitleBar::TitleBar(bool withBack, QWidget* parent)
    : QWidget(parent)
    , titleRow_(new QHBoxLayout)
    , actions_(new QHBoxLayout) {
    setMinimumHeight(64);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    if (withBack) {
        auto* back = new IconButton(IconKind::Back, u"Indietro"_s, this);
        back->setObjectName(u"back-button"_s);
        // The page stack takes the keys.
        back->setToolTip(u"Indietro (%1, %2)"_s.arg(QKeySequence(QKeySequence::Back).toString(QKeySequence::NativeText),
                                                    QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText)));
        connect(back, &QToolButton::clicked, this, [this] {
            if (PageStack* stack = PageStack::of(this))
                stack->pop();
        });
        row->addWidget(back);
    } else {
        row->addSpacing(8);
    }
    titleRow_->setSpacing(0);
    row->addLayout(titleRow_, 1);
    actions_->setSpacing(8);
    row->addLayout(actions_);
}

void TitleBar::addAction(QWidget* action) { actions_->addWidget(action); }

void TitleBar::addTrailingGap(int width) { actions_->addSpacing(width); }

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), currentColorScheme().surface);
}

} // namespace deduvere
