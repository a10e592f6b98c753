/*
 * Lays out section 1 of the report as one flow. Personal data and equipment come straight from
 * field lists. The sports profile mixes free-text fields with check groups, each turned into the
 * comma-separated labels of its marked options.
 */
#include "core/report/pdf_profile_page.h"

#include "core/report/pdf_components.h"
#include "core/report/pdf_sheet_fields.h"
#include "core/sheet/sheet_vocabulary.h"

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

namespace {

// The report's option list of a check group: "key:Label" with the report's labels.
QStringList optionsOf(size_t group) {
    // Groups are addressed by their index in checkGroups(), and at throws on an out-of-range
    // index, so the indices 0 to 3 below need at least four groups there.
    QStringList options;
    for (const CheckOption& option : checkGroups().at(group).options)
        options << option.key + QLatin1Char(':') + option.reportLabel;
    return options;
}

} // namespace

// The key is the text before the first colon and the label the text after the last one, so a label
// must not hold a colon itself. A key that is missing or false counts as unmarked, and nothing
// marked gives an empty string.
QString checked(const AthleteSheet& sheet, const QStringList& options) {
    QStringList labels;
    for (const QString& option : options)
        if (sheet.c(option.section(QLatin1Char(':'), 0, 0)))
            labels << option.section(QLatin1Char(':'), -1);
    return labels.join(u", "_s);
}

void addProfilePage(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet) {
    // Reads a field by its key; an absent field gives an empty string.
    auto f = [&sheet](const SheetField& field) { return sheet.f(field.key); };
    namespace fields = sheetfields;
    document.push_back(documentPage(theme, [&] {
        // The rows keep the order written here. "Frequenza allenamenti" joins two fields, so
        // sessions "3" and hours "6" read "3 sessioni/sett. · 6 ore", and the fixed words still
        // show when both fields are empty.
        return std::vector<BlockPtr>{
            pageTitle(),
            sectionBar(u"1. ANAGRAFICA ATLETA"_s),
            spacer(7),
            twoColumns(labelledValues(sheet, fields::personal)),
            subTitle(u"Profilo sportivo"_s),
            twoColumns({{fields::tecnico.label, f(fields::tecnico)},
                        {fields::categoria.label, f(fields::categoria)},
                        {u"Divisione"_s, checked(sheet, optionsOf(0))},
                        {u"Mano / occhio dominante"_s, checked(sheet, optionsOf(1))},
                        {fields::annoInizio.label, f(fields::annoInizio)},
                        {u"Livello"_s, checked(sheet, optionsOf(2))},
                        {u"Specialità prevalente"_s, checked(sheet, optionsOf(3))},
                        {u"Frequenza allenamenti"_s,
                         f(fields::sessioniSett) + u" sessioni/sett. · "_s + f(fields::oreSett) + u" ore"_s},
                        {fields::volume.label, f(fields::volume)},
                        {fields::obiettivoStagione.label, f(fields::obiettivoStagione)}}),
            subTitle(u"Configurazione attrezzatura di riferimento"_s),
            twoColumns(labelledValues(sheet, fields::equipment)),
            textBox(fields::notePreliminari.label, f(fields::notePreliminari)),
        };
    }));
}

} // namespace deduvere::pdf
