/*
 * Builds the sports-profile block as one responsive grid whose cell order sets the reading order:
 * coach, category, two check groups, start year, two more check groups, a cell with sessions and
 * hours side by side, volume and season goal. Check groups come from the shared check-group
 * definitions by index, with each option's key and editor label turned into one choice. All fields
 * write through the FormContext.
 */
#include "ui/editor/athlete_identity_sport.h"

#include "core/sheet/sheet_fields.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

CheckGroupField* checkGroupAt(const FormContext& context, size_t group, QWidget* parent) {
    // Indices 0 to 3 are used, so the profile shows the first four groups in their defined order.
    const CheckGroup& source = checkGroups().at(group);
    std::vector<CheckChoice> choices;
    for (const CheckOption& option : source.options)
        choices.push_back({option.key, option.editorLabel});
    return new CheckGroupField(context, source.label, std::move(choices), parent);
}

} // namespace

QWidget* sportsProfile(const FormContext& context, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SubHeading(u"Profilo sportivo"_s, block));
    auto* cells = new ResponsiveCells(gridCellWidth, block);
    cells->addCell(sizedField(context, sheetfields::tecnico.label, sheetfields::tecnico.key));
    cells->addCell(sizedField(context, sheetfields::categoria.label, sheetfields::categoria.key));
    cells->addCell(checkGroupAt(context, 0, nullptr));
    cells->addCell(checkGroupAt(context, 1, nullptr));
    cells->addCell(sizedField(context, sheetfields::annoInizio.label, sheetfields::annoInizio.key));
    cells->addCell(checkGroupAt(context, 2, nullptr));
    cells->addCell(checkGroupAt(context, 3, nullptr));
    // Sessions and hours share one grid cell, each with stretch 1, so they split it in half with 8
    // between them.
    auto* training = new QWidget;
    auto* halves = new QHBoxLayout(training);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(8);
    halves->addWidget(sizedField(context, sheetfields::sessioniSett.label, sheetfields::sessioniSett.key), 1);
    halves->addWidget(sizedField(context, sheetfields::oreSett.label, sheetfields::oreSett.key), 1);
    cells->addCell(training);
    cells->addCell(sizedField(context, sheetfields::volume.label, sheetfields::volume.key));
    cells->addCell(
        sizedField(context, sheetfields::obiettivoStagione.label, sheetfields::obiettivoStagione.key));
    column->addWidget(cells);
    return block;
}

} // namespace deduvere
