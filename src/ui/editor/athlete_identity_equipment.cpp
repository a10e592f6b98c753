/*
 * Builds the equipment block: a sub-heading, a grid with one field per equipment entry sized by
 * gridCellWidth, then a four-line preliminary-notes field, all writing through the FormContext.
 */
#include "ui/editor/athlete_identity_equipment.h"

#include "core/sheet/sheet_fields.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

QWidget* equipmentFields(const FormContext& context, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SubHeading(u"Configurazione attrezzatura di riferimento"_s, block));
    auto* cells = new ResponsiveCells(gridCellWidth, block);
    for (const SheetField& field : sheetfields::equipment)
        cells->addCell(sizedField(context, field.label, field.key));
    column->addWidget(cells);
    column->addSpacing(10);
    column->addWidget(
        textField(context, sheetfields::notePreliminari.label, sheetfields::notePreliminari.key, 4, block));
    return block;
}

} // namespace deduvere
