/*
 * Keeps one widget's WindowText colour tied to a role of the current colour scheme. The colour is
 * applied once at once, and then an event filter owned by the widget applies it again on each
 * palette change.
 */
#include "ui/theme/scheme_color.h"

#include <QEvent>
#include <QWidget>

namespace deduvere {

namespace {

void applyTextColor(QWidget* widget, SchemeRole role) {
    // The role is a pointer to member, so this reads that one colour from whatever scheme is
    // current at the time of the call.
    const QColor color = currentColorScheme().*role;
    // Returning when the colour already matches stops the PaletteChange raised by this function's
    // own setPalette from setting the palette a second time.
    if (widget->palette().color(QPalette::WindowText) == color)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// A new scheme reaches every widget as a change of the application's palette.
class TextColorKeeper : public QObject {
public:
    TextColorKeeper(QWidget* widget, SchemeRole role)
        : QObject(widget)
        , role_(role) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            applyTextColor(static_cast<QWidget*>(watched), role_);
        // Returning false lets the widget go on to handle the event as usual.
        return false;
    }

private:
    SchemeRole role_;
};

} // namespace

void keepTextInSchemeColor(QWidget* widget, SchemeRole role) {
    applyTextColor(widget, role);
    // The keeper's parent is the widget, so the filter is deleted along with it.
    widget->installEventFilter(new TextColorKeeper(widget, role));
}

} // namespace deduvere
