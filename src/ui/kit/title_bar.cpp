/*
 * titledPage gives a page a zero-margin column whose first widget is a TitleBar, and returns both
 * so the caller can add content below. TitleBar lays out an optional back button, a stretching
 * title row and a right-hand action row. The back button pops the nearest PageStack found at click
 * time, and the background is painted in the current scheme's surface colour.
 */
#include "ui/kit/title_bar.h"

#include "ui/kit/buttons.h"
#include "ui/kit/page_stack.h"
#include "ui/theme/color_scheme.h"

#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

TitledPage titledPage(QWidget* page, bool withBack) {
    // Constructing the layout with the page installs it on that page, so the page must not already
    // have a layout.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new TitleBar(withBack, page);
    column->addWidget(bar);
    return {bar, column};
}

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
            // The stack is looked up at click time; outside any stack the click does nothing.
            if (PageStack* stack = PageStack::of(this))
                stack->pop();
        });
        row->addWidget(back);
    } else {
        // Without a back button, an 8-pixel gap keeps the title off the edge.
        row->addSpacing(8);
    }
    titleRow_->setSpacing(0);
    row->addLayout(titleRow_, 1);
    actions_->setSpacing(8);
    row->addLayout(actions_);
}

void TitleBar::addTitle(QLabel* title, int stretch) {
    QFont font = title->font();
    // Each title is enlarged to 1.3 times its own point size; labels placed by other means keep
    // theirs.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    titleRow_->addWidget(title, stretch);
}

void TitleBar::addAction(QWidget* action) { actions_->addWidget(action); }

// The gap goes after the actions already added, at the right end of the bar.
void TitleBar::addTrailingGap(int width) { actions_->addSpacing(width); }

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), currentColorScheme().surface);
}

} // namespace deduvere
