#include "ui/kit/dialog/dialog_scrim.h"

#include "core/platform/async/next_signal.h"

#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

class Scrim : public QWidget {
public:
    Scrim(QDialog* dialog, QWidget* window)
        : QWidget(window)
        , dialog_(dialog)
        , focusBefore_(window->focusWidget()) {
        setObjectName(u"dialog-scrim"_s);
        setGeometry(window->rect());
        window->installEventFilter(this);
        // The window's keys come here while the dialog shows, so that none reaches what lies beneath.
        setFocusPolicy(Qt::StrongFocus);
        // Heard, should the coach bring the window forward, as the dialog that waits.
        setAccessibleName(dialog->windowTitle());
        setFocus(Qt::OtherFocusReason);
        // Later: the click that rejects the dialog is still being handled here.
        auto leave = [this] {
            hide();
            if (focusBefore_)
                focusBefore_->setFocus(Qt::OtherFocusReason);
            deleteLater();
        };
        QObject::connect(dialog, &QDialog::finished, this, leave);
        QObject::connect(dialog, &QObject::destroyed, this, leave);
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 82)); }

    bool event(QEvent* event) override {
        // Taken before the window's shortcuts see it, then dropped.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress ||
            event->type() == QEvent::KeyRelease) {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (dialog_)
            dialog_->reject();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

private:
    QPointer<QDialog> dialog_;
    QPointer<QWidget> focusBefore_;
};

} // namespace

void openOverScrim(QDialog* dialog) {
    if (QWidget* parent = dialog->parentWidget())
        new Scrim(dialog, parent->window());
    // Not modal to the toolkit, which would swallow the click on the scrim; the scrim blocks.
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    // Its keys (Escape above all) go to the dialog, not to the window's shortcuts under it.
    dialog->activateWindow();
}

QCoro::Task<bool> acceptedOverScrim(QDialog* dialog) {
    QPointer<QDialog> guard = dialog;
    openOverScrim(dialog);
    NextSignal finished(dialog, &QDialog::finished);
    const std::optional<int> result = co_await finished;
    if (!guard)
        co_return false;
    guard->deleteLater();
    co_return result == QDialog::Accepted;
}

} // namespace deduvere
