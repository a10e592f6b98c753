/*
 * Builds the fixed band above the sections: the organization logo at the left and, pushed right by
 * a stretch, a 390-wide block with the sheet date and season fields. Everything sits in a content
 * widget capped at 1250 wide, the same cap as the section content below. Both fields write through
 * the FormContext and call its change callback, and the band fills itself with the current
 * scheme's surface colour on each paint.
 */
#include "ui/editor/athlete_header.h"

#include "core/sheet/sheet_fields.h"
#include "core/sheet/sheet_vocabulary.h"
#include "ui/editor/date_field.h"
#include "ui/theme/color_scheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace deduvere {

AthleteHeader::AthleteHeader(const FormContext& context, const std::optional<QByteArray>& logoBytes,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"athlete-header"_s);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 10, 16, 10);
    auto* content = new QWidget(this);
    content->setMaximumWidth(1250);
    outer->addWidget(content);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);

    auto* logo = new QLabel(content);
    logo->setObjectName(u"header-logo"_s);
    logo->setFixedSize(58, 58);
    logo->setAlignment(Qt::AlignCenter);
    QPixmap picture;
    // Bytes that are not an image leave the box empty.
    if (logoBytes && picture.loadFromData(*logoBytes))
        logo->setPixmap(picture.scaled(58, 58, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(logo);
    row->addStretch(1);

    auto* block = new QWidget(content);
    // With the fixed width, the 10 spacing and stretch 1 on each field, each field gets (390 - 10)
    // / 2 = 190.
    block->setFixedWidth(390);
    auto* fields = new QHBoxLayout(block);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(10);
    AthleteSheet& sheet = context.sheet;
    fields->addWidget(
        new DateField([&sheet] { return sheet.f(sheetkeys::dataScheda); },
                      [&sheet](const QString& date) { sheet.setField(sheetkeys::dataScheda, date); },
                      context.changed, block),
        1);
    fields->addWidget(
        sizedField(context, sheetfields::stagione.label, sheetfields::stagione.key, std::nullopt, block), 1);
    row->addWidget(block);
}

void AthleteHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), currentColorScheme().surface);
}

} // namespace deduvere
