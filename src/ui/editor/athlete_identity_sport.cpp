#include "ui/editor/athlete_identity_sport.h"

#include "core/sheet/sheet_vocabulary.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

CheckGroupField* checkGroupAt(const FormContext& context, size_t group, QWidget* parent) {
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
    cells->addCell(sizedField(context, u"Tecnico di riferimento"_s, u"tecnico"_s));
    cells->addCell(sizedField(context, u"Categoria / Classe"_s, u"categoria"_s));
    cells->addCell(checkGroupAt(context, 0, nullptr));
    cells->addCell(checkGroupAt(context, 1, nullptr));
    cells->addCell(sizedField(context, u"Anno inizio attività"_s, sheetkeys::annoInizio));
    cells->addCell(checkGroupAt(context, 2, nullptr));
    cells->addCell(checkGroupAt(context, 3, nullptr));
    auto* training = new QWidget;
    auto* halves = new QHBoxLayout(training);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(8);
    halves->addWidget(sizedField(context, u"Sessioni / sett."_s, u"sessioniSett"_s), 1);
    halves->addWidget(sizedField(context, u"Ore / sett."_s, u"oreSett"_s), 1);
    cells->addCell(training);
    cells->addCell(sizedField(context, u"Volume medio - frecce / settimana"_s, u"volume"_s));
    cells->addCell(sizedField(context, u"Obiettivo principale della stagione"_s, u"obiettivoStagione"_s));
    column->addWidget(cells);
    return block;
}

} // namespace deduvere
