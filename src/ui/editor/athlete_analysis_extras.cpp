#include "ui/editor/athlete_analysis_extras.h"

#include "core/sheet/sheet_vocabulary.h"
#include "ui/kit/card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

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
    column->addWidget(textField(context, u"Sintesi tecnica - punti di forza osservati"_s, u"sec2PuntiForza"_s, 3, block));
    column->addSpacing(10);
    column->addWidget(textField(context, u"Errori ricorrenti / cause probabili / verifica video"_s, u"sec2Errori"_s, 3, block));
    return block;
}

QWidget* performanceExtras(const FormContext& context) {
    auto* block = new QWidget;
    auto* column = columnOf(block);
    column->addWidget(new SubHeading(u"Indicatori oggettivi / test di riferimento"_s, block));
    const QStringList& metrics = metricIndicatorNames();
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
        const QString prefix = u"met"_s;
        fields->addWidget(sizedField(context, u"Valore iniziale"_s, sheetkeys::rowKey(prefix, n, u"Ini"_s), std::nullopt, card), 1);
        fields->addWidget(sizedField(context, u"Target"_s, sheetkeys::rowKey(prefix, n, u"Target"_s), std::nullopt, card), 1);
        fields->addWidget(sizedField(context, u"Data verifica"_s, sheetkeys::rowKey(prefix, n, u"Data"_s), std::nullopt, card), 1);
        cardColumn->addLayout(fields);
        column->addWidget(card);
        column->addSpacing(8);
    }
    column->addWidget(
        textField(context, u"Azioni tecniche prioritarie (massimo 3) / esercizi proposti"_s, u"sec3Azioni"_s, 4, block));
    return block;
}

QWidget* mentalExtras(const FormContext& context) {
    const struct {
        QString label;
        QString key;
        int lines;
    } fields[] = {
        {u"PRIMA DELLA GARA - pensieri, livello di attivazione, routine"_s, u"mentalPrima"_s, 3},
        {u"DURANTE LA GARA - trigger, cali attentivi, strategie efficaci"_s, u"mentalDurante"_s, 3},
        {u"DOPO UN ERRORE - reazione tipica e tempo di recupero"_s, u"mentalErrore"_s, 3},
        {u"NEI TIRI DECISIVI - comportamenti, segnali corporei, focus"_s, u"mentalDecisivi"_s, 3},
        {u"STRATEGIA DI RESET PREFERITA"_s, u"mentalReset"_s, 2},
        {u"PAROLE CHIAVE / CUE MENTALI"_s, u"mentalCue"_s, 2},
    };
    auto* block = new QWidget;
    auto* column = columnOf(block);
    column->addWidget(new SubHeading(u"Profilo mentale in gara"_s, block));
    for (const auto& field : fields) {
        column->addWidget(textField(context, field.label, field.key, field.lines, block));
        column->addSpacing(8);
    }
    return block;
}

} // namespace deduvere
