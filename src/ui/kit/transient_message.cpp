/*
 * Shows one short-lived message bar per top-level window, near its bottom edge, with an optional
 * undo button and shortcut. The public functions find the bar among the window's direct children
 * by its object name and create it on first use, so each new message reuses that bar and replaces
 * the text shown. Showing a message expires any pending offer, restyles and places the bar, then
 * starts a single-shot timer whose end hides the bar and expires the offer.
 */
#include "ui/kit/transient_message.h"

#include "ui/kit/accessibility.h"
#include "ui/kit/buttons.h"
#include "ui/theme/color_scheme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

const QString barName = u"transient-message-bar"_s;
constexpr std::chrono::milliseconds plainDuration(4000);

class MessageBar : public QFrame {
public:
    explicit MessageBar(QWidget* window)
        : QFrame(window)
        , text_(new QLabel(this))
        , button_(new LabelButton(QString(), ButtonVariant::Text, std::nullopt, this))
        , undoKeys_(new QShortcut(QKeySequence::Undo, this))
        , hideTimer_(new QTimer(this)) {
        setObjectName(barName);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 8, 0);
        text_->setObjectName(u"transient-message"_s);
        text_->setWordWrap(true);
        text_->setMargin(14);
        setAccessibleBehaviour(text_, {.role = QAccessible::AlertMessage});
        row->addWidget(text_, 1);
        button_->setObjectName(u"transient-message-action"_s);
        button_->setAutoDefault(false);
        row->addWidget(button_);
        // The bar's own shortcut: live only while the bar shows and offers an undo.
        undoKeys_->setEnabled(false);
        QObject::connect(undoKeys_, &QShortcut::activated, this, [this] { triggerUndo(); });
        QObject::connect(button_, &QPushButton::clicked, this, [this] { triggerUndo(); });
        hideTimer_->setObjectName(u"transient-message-timer"_s);
        hideTimer_->setSingleShot(true);
        // Hidden first, then expired, so onExpired runs with the bar already gone.
        QObject::connect(hideTimer_, &QTimer::timeout, this, [this] {
            hide();
            expire();
        });
        // Watching the parent window lets eventFilter re-centre the visible bar on each resize.
        window->installEventFilter(this);
    }

    void show(const QString& text, std::optional<UndoAction> action, std::chrono::milliseconds duration) {
        // An offer still showing ends unused here, so its onExpired runs before the new text
        // replaces it.
        expire();
        // The style sheet is rebuilt on every show, so a scheme changed since the last message
        // applies; onSurface as background and surface as text invert the page's colours.
        const ColorScheme& s = currentColorScheme();
        // The button's colours stand out on the inverted surface, its focus ring included.
        setStyleSheet(uR"(#%1 { background: %2; border-radius: 4px; }
QLabel { color: %3; background: transparent; }
QPushButton { color: %4; background: transparent; }
QPushButton:focus { border-color: %3; })"_s.arg(barName, s.onSurface.name(), s.surface.name(),
                                                s.primaryContainer.name()));
        text_->setText(text);
        text_->setAccessibleName(text);
        text_->show();
        button_->setVisible(action.has_value());
        undoKeys_->setEnabled(action.has_value());
        if (action) {
            button_->setText(action->label);
            button_->setAccessibleName(action->label);
        }
        action_ = std::move(action);
        place();
        raise();
        QFrame::show();
        hideTimer_->start(duration);
        raiseAlert(text_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && isVisible())
            place();
        return QFrame::eventFilter(watched, event);
    }

private:
    void place() {
        const QWidget* window = parentWidget();
        // The width is at most 600 and leaves at least 16 on each side: a 400-wide window gets a
        // 368-wide bar at x 16, and a 1000-wide one gets a 600-wide bar at x 200.
        const int width = std::min(600, window->width() - 32);
        setFixedWidth(width);
        // The height follows the wrapped text at that width, so long messages grow taller; the
        // bar's bottom sits 16 above the window's bottom.
        setFixedHeight(layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height());
        move((window->width() - width) / 2, window->height() - height() - 16);
    }

    void triggerUndo() {
        // Taking the offer out first makes a repeated trigger, such as a click and the shortcut
        // together, find nothing, so undo runs at most once and only after the bar hides; an offer
        // taken this way never reaches onExpired.
        std::optional<UndoAction> action = std::exchange(action_, std::nullopt);
        hideTimer_->stop();
        hide();
        undoKeys_->setEnabled(false);
        if (action)
            action->undo();
    }

    // An offer ends unused with its time or with the message that takes its place.
    void expire() {
        std::optional<UndoAction> action = std::exchange(action_, std::nullopt);
        undoKeys_->setEnabled(false);
        if (action && action->onExpired)
            action->onExpired();
    }

    QLabel* text_;
    LabelButton* button_;
    QShortcut* undoKeys_;
    QTimer* hideTimer_;
    std::optional<UndoAction> action_;
};

MessageBar& barOf(QWidget* context) {
    QWidget* window = context->window();
    auto* bar = static_cast<MessageBar*>(window->findChild<QFrame*>(barName, Qt::FindDirectChildrenOnly));
    if (!bar)
        bar = new MessageBar(window);
    return *bar;
}

} // namespace

void showTransientMessage(QWidget* context, const QString& text) {
    barOf(context).show(text, std::nullopt, plainDuration);
}

void showTransientMessage(QWidget* context, const QString& text, UndoAction action,
                          std::chrono::milliseconds duration) {
    barOf(context).show(text, std::move(action), duration);
}

} // namespace deduvere
