#include "ui/kit/transient_message.h"

#include "ui/kit/accessibility.h"
#include "ui/theme/color_scheme.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

const QString messageName = u"transient-message"_s;

class MessageLabel : public QLabel {
public:
    explicit MessageLabel(QWidget* window)
        : QLabel(window) {
        setObjectName(messageName);
        setWordWrap(true);
        setMargin(14);
        hideTimer_.setSingleShot(true);
        hideTimer_.setInterval(4000);
        QObject::connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
        window->installEventFilter(this);
        setAccessibleBehaviour(this, {.role = QAccessible::AlertMessage});
    }

    void show(const QString& text) {
        const ColorScheme& s = currentColorScheme();
        setStyleSheet(u"background: %1; color: %2; border-radius: 4px;"_s.arg(s.onSurface.name(), s.surface.name()));
        setText(text);
        setAccessibleName(text);
        place();
        raise();
        QLabel::show();
        hideTimer_.start();
        raiseAlert(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && isVisible())
            place();
        return QLabel::eventFilter(watched, event);
    }

private:
    void place() {
        const QWidget* window = parentWidget();
        const int width = std::min(600, window->width() - 32);
        setFixedWidth(width);
        adjustSize();
        move((window->width() - width) / 2, window->height() - height() - 16);
    }

    QTimer hideTimer_;
};

} // namespace

void showTransientMessage(QWidget* context, const QString& text) {
    QWidget* window = context->window();
    auto* label = static_cast<MessageLabel*>(window->findChild<QLabel*>(messageName, Qt::FindDirectChildrenOnly));
    if (!label)
        label = new MessageLabel(window);
    label->show(text);
}

} // namespace deduvere
