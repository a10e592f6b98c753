#include "ui/editor/athlete_plan.h"

#include "core/sheet/sheet_vocabulary.h"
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
    row->addWidget(new Badge(n, card), 0, Qt::AlignTop);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(8);
    const QString prefix = u"plan"_s;
    fields->addWidget(sizedField(context, u"Area"_s, sheetkeys::rowKey(prefix, n, u"Area"_s), std::nullopt, card));
    fields->addWidget(
        sizedField(context, u"Obiettivo osservabile"_s, sheetkeys::rowKey(prefix, n, u"Obiettivo"_s), std::nullopt, card));
    fields->addWidget(sizedField(context, u"Azione / esercizio"_s, sheetkeys::rowKey(prefix, n, u"Azione"_s), std::nullopt, card));
    row->addLayout(fields, 1);
    return card;
}

// A card of five fields bound to prefix + suffix.
QWidget* fiveFields(const FormContext& context, const QString& prefix,
                    const std::vector<std::pair<QString, QString>>& fields, QWidget* parent) {
    auto* card = new Card(parent);
    card->setObjectName(u"five-fields-"_s + prefix);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    auto* cells = new ResponsiveCells(fiveFieldWidth, card);
    for (const auto& [label, suffix] : fields)
        cells->addCell(sizedField(context, label, prefix + suffix));
    column->addWidget(cells);
    return card;
}

} // namespace

int fiveFieldWidth(int innerWidth) { return innerWidth < 800 ? innerWidth : (innerWidth - 20) / 3; }

int signatureWidth(int width) { return width < 700 ? width : (width - 20) / 3; }

PlanSection::PlanSection(const FormContext& context, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(u"5. SINTESI E PIANO DI SVILUPPO"_s,
                                        u"Obiettivi tecnici, mentali e verifica periodica"_s, SectionHeader::Size::Small,
                                        this));
    column->addWidget(new SubHeading(u"Sintesi delle priorità"_s, this));
    for (int n = 1; n <= 3; ++n) {
        column->addWidget(priorityCard(context, n, this));
        column->addSpacing(8);
    }
    column->addWidget(new SubHeading(u"Obiettivi SMART / periodo di lavoro"_s, this));
    const std::vector<std::pair<QString, QString>> smart{{u"Obiettivo"_s, u"Obiettivo"_s},
                                                         {u"Misura"_s, u"Misura"_s},
                                                         {u"Scadenza"_s, u"Scadenza"_s},
                                                         {u"Stato"_s, u"Stato"_s},
                                                         {u"Note"_s, u"Note"_s}};
    for (int n = 1; n <= 3; ++n) {
        column->addWidget(fiveFields(context, u"smart%1"_s.arg(n), smart, this));
        column->addSpacing(8);
    }
    column->addWidget(new SubHeading(u"Registro verifiche"_s, this));
    const std::vector<std::pair<QString, QString>> checks{{u"Data"_s, u"Data"_s},
                                                          {u"Focus verifica"_s, u"Focus"_s},
                                                          {u"Risultato / evidenza"_s, u"Risultato"_s},
                                                          {u"Variazione piano"_s, u"Variazione"_s},
                                                          {u"Prossima verifica"_s, u"Prossima"_s}};
    for (int n = 1; n <= 4; ++n) {
        column->addWidget(fiveFields(context, u"ver%1"_s.arg(n), checks, this));
        column->addSpacing(8);
    }
    column->addSpacing(2);
    column->addWidget(textField(context, u"Note finali del tecnico / feedback atleta"_s, u"noteFinali"_s, 5, this));
    column->addSpacing(10);
    auto* signatures = new ResponsiveCells(signatureWidth, this);
    signatures->setObjectName(u"signatures"_s);
    signatures->addCell(sizedField(context, u"Data"_s, u"firmaData"_s));
    signatures->addCell(sizedField(context, u"Firma tecnico"_s, u"firmaTecnico"_s));
    signatures->addCell(sizedField(context, u"Firma atleta"_s, u"firmaAtleta"_s));
    column->addWidget(signatures);
    column->addSpacing(12);
    auto* legend = new QLabel(u"Scala: 1 = critico / non stabile · 2 = debole · 3 = adeguato · 4 = solido · 5 = consolidato.  "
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
