/*
 * Builds section 5, the summary and development plan: one priority card per plan row, one card per
 * SMART-goal row and per verification row, final notes, signatures and the scale legend. Each
 * card's fields are bound to keys made from the table, the row number counted from 1, and the
 * column, so one layout serves every row. Two width rules decide the cell width in the five-field
 * cards and in the signatures.
 */
#include "ui/editor/athlete_plan.h"

#include "core/sheet/sheet_fields.h"
#include "ui/kit/card.h"
#include "ui/kit/section_header.h"
#include "ui/theme/color_scheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// The round number of a priority card.
class Badge : public QWidget {
public:
    Badge(int number, QWidget* parent)
        : QWidget(parent)
        , number_(number) {
        // A fixed 30 by 30 square makes the ellipse drawn in rect() a circle.
        setFixedSize(30, 30);
        setObjectName(u"badge-%1"_s.arg(number));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& scheme = currentColorScheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primary);
        painter.drawEllipse(rect());
        painter.setPen(scheme.onPrimary);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }

private:
    int number_;
};

QWidget* priorityCard(const FormContext& context, int n, QWidget* parent) {
    auto* card = new Card(parent);
    card->setObjectName(u"priority-card-%1"_s.arg(n));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    // Top-aligned so the badge stays beside the first field however tall the card grows.
    row->addWidget(new Badge(n, card), 0, Qt::AlignTop);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(8);
    for (const RowColumn& cell : sheetfields::plan.columns)
        fields->addWidget(sizedField(context, cell.label, sheetfields::cellKey(sheetfields::plan, n, cell),
                                     std::nullopt, card));
    row->addLayout(fields, 1);
    return card;
}

// The five fields of one row of table.
QWidget* fiveFields(const FormContext& context, const RowTable& table, int row, QWidget* parent) {
    auto* card = new Card(parent);
    // The object name joins the table's prefix and the row number, so each card can be found by
    // name.
    card->setObjectName(u"five-fields-"_s + table.prefix + QString::number(row));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    auto* cells = new ResponsiveCells(fiveFieldWidth, card);
    for (const RowColumn& cell : table.columns)
        cells->addCell(sizedField(context, cell.label, sheetfields::cellKey(table, row, cell)));
    column->addWidget(cells);
    return card;
}

} // namespace

int fiveFieldWidth(int innerWidth) {
    // Below 800 a cell takes the whole width; from 800 on there is room for three per line with 20
    // left for the gaps: at 980, (980 - 20) / 3 = 320.
    return innerWidth < 800 ? innerWidth : (innerWidth - 20) / 3;
}

int signatureWidth(int width) {
    // The same rule with 700 as the threshold: at 1000, (1000 - 20) / 3 = 326.
    return width < 700 ? width : (width - 20) / 3;
}

PlanSection::PlanSection(const FormContext& context, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(u"5. SINTESI E PIANO DI SVILUPPO"_s,
                                        u"Obiettivi tecnici, mentali e verifica periodica"_s,
                                        SectionHeader::Size::Small, this));
    column->addWidget(new SubHeading(u"Sintesi delle priorità"_s, this));
    // Rows run from 1 to the table's row count, matching the numbering cellKey uses.
    for (int n = 1; n <= sheetfields::plan.rows; ++n) {
        column->addWidget(priorityCard(context, n, this));
        column->addSpacing(8);
    }
    column->addWidget(new SubHeading(u"Obiettivi SMART / periodo di lavoro"_s, this));
    for (int n = 1; n <= sheetfields::smart.rows; ++n) {
        column->addWidget(fiveFields(context, sheetfields::smart, n, this));
        column->addSpacing(8);
    }
    column->addWidget(new SubHeading(u"Registro verifiche"_s, this));
    for (int n = 1; n <= sheetfields::verifications.rows; ++n) {
        column->addWidget(fiveFields(context, sheetfields::verifications, n, this));
        column->addSpacing(8);
    }
    column->addSpacing(2);
    column->addWidget(
        textField(context, sheetfields::noteFinali.label, sheetfields::noteFinali.key, 5, this));
    column->addSpacing(10);
    auto* signatures = new ResponsiveCells(signatureWidth, this);
    signatures->setObjectName(u"signatures"_s);
    for (const SheetField& field : sheetfields::signatures)
        signatures->addCell(sizedField(context, field.label, field.key));
    column->addWidget(signatures);
    column->addSpacing(12);
    auto* legend = new QLabel(
        u"Scala: 1 = critico / non stabile · 2 = debole · 3 = adeguato · 4 = solido · 5 = consolidato.  "
        u"Priorità: A = alta, M = media, B = bassa."_s,
        this);
    legend->setObjectName(u"scale-legend"_s);
    legend->setWordWrap(true);
    QFont small = legend->font();
    small.setPixelSize(12);
    legend->setFont(small);
    column->addWidget(legend);
}

} // namespace deduvere
