#include "ui/editor/athlete_identity_equipment.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

QWidget* equipmentFields(const FormContext& context, QWidget* parent) {
    const std::pair<QString, QString> fields[] = {
        {u"Arco / Riser / Modello"_s, u"arco"_s},
        {u"Flettenti / Cam / Modello"_s, u"flettenti"_s},
        {u"Potenza nominale"_s, u"potenzaNominale"_s},
        {u"Potenza alle dita / Draw weight"_s, u"drawWeight"_s},
        {u"Allungo / Draw length"_s, u"allungo"_s},
        {u"Corda / Cavi / Nocking point"_s, u"corda"_s},
        {u"Bottone / Rest"_s, u"rest"_s},
        {u"Mirino / Scope / Peep"_s, u"mirino"_s},
        {u"Stabilizzazione"_s, u"stabilizzazione"_s},
        {u"Frecce: asta / spine / lunghezza"_s, u"frecce"_s},
        {u"Punte / Cocche / Alette"_s, u"punte"_s},
        {u"Patella / Sgancio / Accessori"_s, u"accessori"_s},
    };
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SubHeading(u"Configurazione attrezzatura di riferimento"_s, block));
    auto* cells = new ResponsiveCells(gridCellWidth, block);
    for (const auto& [label, key] : fields)
        cells->addCell(sizedField(context, label, key));
    column->addWidget(cells);
    column->addSpacing(10);
    column->addWidget(textField(context, u"Note preliminari / limitazioni / elementi da tenere sotto osservazione"_s,
                                u"notePreliminari"_s, 4, block));
    return block;
}

} // namespace deduvere
