#include "core/report/pdf_profile_page.h"

#include "core/report/pdf_components.h"
#include "core/sheet/sheet_vocabulary.h"

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

namespace {

// The report's option list of a check group: "key:Label" with the report's labels.
QStringList optionsOf(size_t group) {
    QStringList options;
    for (const CheckOption& option : checkGroups().at(group).options)
        options << option.key + QLatin1Char(':') + option.reportLabel;
    return options;
}

} // namespace

QString checked(const AthleteSheet& sheet, const QStringList& options) {
    QStringList labels;
    for (const QString& option : options)
        if (sheet.c(option.section(QLatin1Char(':'), 0, 0)))
            labels << option.section(QLatin1Char(':'), -1);
    return labels.join(u", "_s);
}

void addProfilePage(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet) {
    auto f = [&sheet](const char* key) { return sheet.f(QString::fromLatin1(key)); };
    document.push_back(documentPage(theme, [&] {
        return std::vector<BlockPtr>{
            pageTitle(),
            sectionBar(u"1. ANAGRAFICA ATLETA"_s),
            spacer(7),
            twoColumns({{u"Nome"_s, f("nome")},
                        {u"Cognome"_s, f("cognome")},
                        {u"Data di nascita"_s, f("dataNascita")},
                        {u"Luogo di nascita"_s, f("luogoNascita")},
                        {u"Telefono"_s, f("telefono")},
                        {u"E-mail"_s, f("email")},
                        {u"Società / Club"_s, f("societa")},
                        {u"N. tessera / ID atleta"_s, f("idAtleta")}}),
            subTitle(u"Profilo sportivo"_s),
            twoColumns({{u"Tecnico di riferimento"_s, f("tecnico")},
                        {u"Categoria / Classe"_s, f("categoria")},
                        {u"Divisione"_s, checked(sheet, optionsOf(0))},
                        {u"Mano / occhio dominante"_s, checked(sheet, optionsOf(1))},
                        {u"Anno inizio attività"_s, f("annoInizio")},
                        {u"Livello"_s, checked(sheet, optionsOf(2))},
                        {u"Specialità prevalente"_s, checked(sheet, optionsOf(3))},
                        {u"Frequenza allenamenti"_s,
                         f("sessioniSett") + u" sessioni/sett. · "_s + f("oreSett") + u" ore"_s},
                        {u"Volume medio - frecce / settimana"_s, f("volume")},
                        {u"Obiettivo principale della stagione"_s, f("obiettivoStagione")}}),
            subTitle(u"Configurazione attrezzatura di riferimento"_s),
            twoColumns({{u"Arco / Riser / Modello"_s, f("arco")},
                        {u"Flettenti / Cam / Modello"_s, f("flettenti")},
                        {u"Potenza nominale"_s, f("potenzaNominale")},
                        {u"Potenza alle dita / Draw weight"_s, f("drawWeight")},
                        {u"Allungo / Draw length"_s, f("allungo")},
                        {u"Corda / Cavi / Nocking point"_s, f("corda")},
                        {u"Bottone / Rest"_s, f("rest")},
                        {u"Mirino / Scope / Peep"_s, f("mirino")},
                        {u"Stabilizzazione"_s, f("stabilizzazione")},
                        {u"Frecce: asta / spine / lunghezza"_s, f("frecce")},
                        {u"Punte / Cocche / Alette"_s, f("punte")},
                        {u"Patella / Sgancio / Accessori"_s, f("accessori")}}),
            textBox(u"Note preliminari / limitazioni / elementi da tenere sotto osservazione"_s,
                    f("notePreliminari")),
        };
    }));
}

} // namespace deduvere::pdf
