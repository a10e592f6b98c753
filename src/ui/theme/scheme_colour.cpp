/*
 * Ties the WindowText colour of a widget to one role of the scheme in force. The colour is set
 * straight away, then an event filter parented to the widget sets it again each time the palette
 * changes.
 */
#include "ui/theme/scheme_colour.h"

#include <QEvent>
#include <QWidget>

namespace deduvere {

namespace {

void applyTextColour(QWidget* widget, SchemeRole role) {
    // Dereferencing the member pointer picks that single colour out of the scheme current at this
    // call.
    const QColor colour = currentColorScheme().*role;
    // The early return ends the chain in which setPalette below raises a PaletteChange that would
    // reach this function again.
    if (widget->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A new scheme reaches every widget as a change of the application's palette.
class TextColourKeeper : public QObject {
public:
    TextColourKeeper(QWidget* widget, SchemeRole role)
        : QObject(widget)
        , role_(role) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            applyTextColour(static_cast<QWidget*>(watched), role_);
        // Returning false leaves the event to the widget's normal handling.
        return false;
    }

private:
    SchemeRole role_;
};

} // namespace

void keepTextInSchemeColour(QWidget* widget, SchemeRole role) {
    applyTextColour(widget, role);
    // The keeper is a child of the widget and is destroyed with it.
    widget->installEventFilter(new TextColourKeeper(widget, role));
}

} // namespace deduvere
