/*
 * Builds the extra form blocks shown under three assessment tables. Each function creates a
 * parentless widget with a margin-free, zero-spacing column and fills it with fields bound through
 * the given FormContext, whose sheet and change callback every field shares. The performance block
 * repeats one card per metric name, with one field per metrics column keyed by row number and
 * column, then adds a free-text field. The mental block sizes its text fields by their position.
 */
#include "ui/editor/athlete_analysis_extras.h"

#include "core/sheet/sheet_fields.h"
#include "core/sheet/sheet_vocabulary.h"
#include "ui/kit/card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Shared by all three blocks so they sit flush under the table above them, with spacing added only
// where a caller asks for it.
QVBoxLayout* columnOf(QWidget* block) {
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

QWidget* fundamentalsBlock(const FormContext& context) {
    auto* block = new QWidget;
    auto* column = columnOf(block);
    column->addWidget(
        textField(context, sheetfields::sec2PuntiForza.label, sheetfields::sec2PuntiForza.key, 3, block));
    column->addSpacing(10);
    column->addWidget(
        textField(context, sheetfields::sec2Errori.label, sheetfields::sec2Errori.key, 3, block));
    return block;
}

QWidget* performanceExtras(const FormContext& context) {
    auto* block = new QWidget;
    auto* column = columnOf(block);
    column->addWidget(new SubHeading(u"Indicatori oggettivi / test di riferimento"_s, block));
    const QStringList& metrics = metricIndicatorNames();
    // n starts at 1 because table rows are numbered from 1 in cellKey, as in the other row tables;
    // the name is read at n - 1. The card count follows the length of the name list.
    for (int n = 1; n <= metrics.size(); ++n) {
        auto* card = new Card(block);
        card->setObjectName(u"metric-card-%1"_s.arg(n));
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(12, 12, 12, 12);
        cardColumn->setSpacing(8);
        auto* name = new QLabel(metrics.at(n - 1), card);
        QFont semiBold = name->font();
        semiBold.setWeight(QFont::DemiBold);
        name->setFont(semiBold);
        cardColumn->addWidget(name);
        auto* fields = new QHBoxLayout;
        fields->setSpacing(8);
        // Each column gets stretch 1, so the fields of a card share its width equally.
        for (const RowColumn& cell : sheetfields::metrics.columns)
            fields->addWidget(sizedField(context, cell.label,
                                         sheetfields::cellKey(sheetfields::metrics, n, cell), std::nullopt,
                                         card),
                              1);
        cardColumn->addLayout(fields);
        column->addWidget(card);
        column->addSpacing(8);
    }
    column->addWidget(
        textField(context, sheetfields::sec3Azioni.label, sheetfields::sec3Azioni.key, 4, block));
    return block;
}

QWidget* mentalExtras(const FormContext& context) {
    auto* block = new QWidget;
    auto* column = columnOf(block);
    column->addWidget(new SubHeading(u"Profilo mentale in gara"_s, block));
    const std::vector<SheetField>& fields = sheetfields::mental;
    for (size_t i = 0; i < fields.size(); ++i) {
        // The four moments of a competition get three lines, the two short answers two.
        const int lines = i < 4 ? 3 : 2;
        // Fields past the sixth would also get two lines, since only the first four are told
        // apart.
        column->addWidget(textField(context, fields[i].label, fields[i].key, lines, block));
        column->addSpacing(8);
    }
    return block;
}

} // namespace deduvere
