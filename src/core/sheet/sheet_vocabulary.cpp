/*
 * Builds the check-option catalogue and the metric names on first use as function-local statics,
 * and hands out references to them that stay valid for the rest of the program.
 */
#include "core/sheet/sheet_vocabulary.h"

using namespace Qt::StringLiterals;

namespace deduvere {

// Four groups with 17 options in all; an option's two labels differ only where the editor shortens
// the word, as with Tradiz. and Internaz.
const std::vector<CheckGroup>& checkGroups() {
    static const std::vector<CheckGroup> groups{
        {u"Divisione"_s,
         {{u"divOlimpico"_s, u"Olimpico"_s, u"Olimpico"_s},
          {u"divCompound"_s, u"Compound"_s, u"Compound"_s},
          {u"divNudo"_s, u"Arco Nudo"_s, u"Arco Nudo"_s},
          {u"divTrad"_s, u"Tradiz."_s, u"Tradizionale"_s}}},
        {u"Mano / occhio dominante"_s,
         {{u"manoDx"_s, u"Mano DX"_s, u"Mano DX"_s},
          {u"manoSx"_s, u"Mano SX"_s, u"Mano SX"_s},
          {u"occhioDx"_s, u"Occhio DX"_s, u"Occhio DX"_s},
          {u"occhioSx"_s, u"Occhio SX"_s, u"Occhio SX"_s}}},
        {u"Livello"_s,
         {{u"livAvv"_s, u"Avviamento"_s, u"Avviamento"_s},
          {u"livClub"_s, u"Club"_s, u"Club"_s},
          {u"livReg"_s, u"Regionale"_s, u"Regionale"_s},
          {u"livNaz"_s, u"Nazionale"_s, u"Nazionale"_s},
          {u"livInt"_s, u"Internaz."_s, u"Internazionale"_s}}},
        {u"Specialità prevalente"_s,
         {{u"spIndoor"_s, u"Indoor"_s, u"Indoor"_s},
          {u"spOutdoor"_s, u"Outdoor"_s, u"Outdoor"_s},
          {u"spField"_s, u"Field"_s, u"Field"_s},
          {u"sp3d"_s, u"3D"_s, u"3D"_s}}},
    };
    return groups;
}

// Index 0 names row 1, so reordering these names puts each one beside another row's stored values.
const QStringList& metricIndicatorNames() {
    static const QStringList names{
        u"Media punteggio / round"_s,
        u"Dispersione / diametro raggruppamento"_s,
        u"Tempo medio sequenza di tiro"_s,
        u"Percentuale routine eseguita correttamente"_s,
    };
    return names;
}

} // namespace deduvere
