/*
 * Builds a column or row of checkable, auto-exclusive tool buttons, one per destination. A click
 * selects its index and emits selectedChanged. setSelected, which callers may also use, checks the
 * button and redraws every icon, so the chosen one is filled in the secondary-container colour. A
 * palette change redraws the icons in the new scheme. Accessibility sees each button as a page tab
 * with its own selected state.
 */
#include "ui/editor/navigation_bar.h"

#include "ui/kit/accessibility.h"
#include "ui/theme/color_scheme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace deduvere {

NavigationBar::NavigationBar(Form form, std::vector<Destination> destinations, QWidget* parent)
    : QWidget(parent)
    , form_(form)
    , destinations_(std::move(destinations)) {
    setObjectName(form == Form::Rail ? u"navigation-rail"_s : u"navigation-bar"_s);
    // The rail stacks buttons top to bottom with 12 pixels between them; the bottom bar sets them
    // side by side with no spacing.
    auto* layout = new QBoxLayout(form == Form::Rail ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(form == Form::Rail ? 12 : 0);
    for (size_t i = 0; i < destinations_.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(destinations_[i].label);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(24, 24));
        button->setCheckable(true);
        // Auto-exclusive buttons under the same parent uncheck each other, so checking one clears
        // the previous one.
        button->setAutoExclusive(true);
        button->setCursor(Qt::PointingHandCursor);
        // A click takes the focus too, so the ring never stays on the section just left.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(destinations_[i].label);
        setAccessibleBehaviour(button, {.role = QAccessible::PageTab,
                                        .press = [button] { button->click(); },
                                        .selected = [button] { return button->isChecked(); }});
        // Rail buttons are at least 84 pixels wide; bottom-bar buttons expand to share the width.
        button->setMinimumWidth(form == Form::Rail ? 84 : 0);
        button->setSizePolicy(form == Form::Rail ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The signal is emitted only for clicks; setSelected called from code stays silent.
        connect(button, &QToolButton::clicked, this, [this, i] {
            setSelected(static_cast<int>(i));
            emit selectedChanged(static_cast<int>(i));
        });
        buttons_.push_back(button);
        layout->addWidget(button);
    }
    if (form == Form::Rail)
        layout->addStretch();
    // The bar starts on index 0 with no notification, since before and index are both 0. This
    // needs at least one destination.
    setSelected(0);
}

void NavigationBar::setSelected(int index) {
    const int before = selected_;
    selected_ = index;
    // index must name an existing button; it is used without a range check.
    buttons_[static_cast<size_t>(index)]->setChecked(true);
    refreshIcons();
    // Accessibility hears about the old and the new tab only when the selection actually moves.
    if (before != index) {
        notifySelectedChanged(buttons_[static_cast<size_t>(before)]);
        notifySelectedChanged(buttons_[static_cast<size_t>(index)]);
    }
}

void NavigationBar::refreshIcons() {
    const ColorScheme& scheme = currentColorScheme();
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const bool chosen = static_cast<int>(i) == selected_;
        buttons_[i]->setIcon(
            makeIcon(destinations_[i].icon, chosen ? scheme.onSecondaryContainer : scheme.onSurfaceVariant, chosen));
    }
}

void NavigationBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
    QWidget::changeEvent(event);
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), currentColorScheme().surfaceContainer);
}

} // namespace deduvere
