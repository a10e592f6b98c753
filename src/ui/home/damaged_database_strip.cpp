/*
 * A strip that reports a damaged database and offers a button to restore from a backup. Its text
 * is marked as an alert for assistive tools, and its background is painted in the error colour of
 * the current scheme.
 */
#include "ui/home/damaged_database_strip.h"

#include "ui/kit/accessibility.h"
#include "ui/kit/buttons.h"
#include "ui/theme/scheme_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace deduvere {

DamagedDatabaseStrip::DamagedDatabaseStrip(std::function<void()> onRestore, QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"damaged-database-strip"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    auto* text = new QLabel(
        u"Il database è danneggiato: alcune schede potrebbero non essere leggibili. Ripristina i dati da un backup."_s,
        this);
    text->setObjectName(u"damaged-database-text"_s);
    text->setWordWrap(true);
    // The accessible name repeats the full text, so the alert is read as it appears.
    text->setAccessibleName(text->text());
    setAccessibleBehaviour(text, {.role = QAccessible::AlertMessage});
    keepTextInSchemeColor(text, &ColorScheme::onErrorContainer);
    // Stretch 1 gives the wrapping text the spare width, leaving the button its natural size.
    row->addWidget(text, 1);
    auto* restore = new LabelButton(u"Ripristina da backup"_s, ButtonVariant::Filled, std::nullopt, this);
    restore->setObjectName(u"restore-database-button"_s);
    // The callback is moved into the connection and runs on each click.
    connect(restore, &QPushButton::clicked, this, [onRestore = std::move(onRestore)] { onRestore(); });
    row->addWidget(restore);
}

void DamagedDatabaseStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The scheme is read at every paint, so the fill follows scheme changes; the frame is drawn
    // over it afterwards.
    painter.fillRect(rect(), currentColorScheme().errorContainer);
    QFrame::paintEvent(event);
}

} // namespace deduvere
