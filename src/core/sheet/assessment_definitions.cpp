/*
 * Holds the fixed catalogue of assessment items, each an id in the form "secN_MM" and an Italian
 * label. Each section's list is a function-local static, built on first call and then returned by
 * reference for the program's life. The C++ language makes that first build happen once even when
 * two threads call at the same time. allAssessmentDefinitions concatenates the three lists, and
 * the AthleteSheet constructor walks that combined list to give every item an entry.
 */
#include "core/sheet/assessment_definitions.h"

using namespace Qt::StringLiterals;

namespace deduvere {

// The ids key the sheet's assessment entries and are written into its JSON. Renaming one leaves
// stored entries under the old id, while the constructor adds an empty entry under the new one.
const std::vector<AssessmentDefinition>& fundamentalsDefinitions() {
    static const std::vector<AssessmentDefinition> items{
        {u"sec2_01"_s, u"Posizionamento piedi e orientamento rispetto alla linea di tiro"_s},
        {u"sec2_02"_s, u"Equilibrio, baricentro e distribuzione del peso"_s},
        {u"sec2_03"_s, u"Postura generale e stabilità del tronco"_s},
        {u"sec2_04"_s, u"Presa dell’arco / pressione sull’impugnatura"_s},
        {u"sec2_05"_s, u"Braccio d’arco: estensione, rotazione e direzione della spalla"_s},
        {u"sec2_06"_s, u"Incocco e presa corda / posizione mano di sgancio"_s},
        {u"sec2_07"_s, u"Sollevamento dell’arco e ingresso nel bersaglio"_s},
        {u"sec2_08"_s, u"Trazione iniziale e uso della muscolatura dorsale"_s},
        {u"sec2_09"_s, u"Ancoraggio: posizione e ripetibilità dei riferimenti"_s},
        {u"sec2_10"_s, u"Allineamento testa - corda - arco / peep - scope"_s},
        {u"sec2_11"_s, u"Linea delle spalle e allineamento scheletrico"_s},
        {u"sec2_12"_s, u"Controllo della mira senza irrigidimenti"_s},
    };
    // Returning a reference avoids copying the 12 items on every call; the vector is built once
    // and never changes.
    return items;
}

// Section 3: 12 items, sec3_01 to sec3_12, in the order their rows appear.
const std::vector<AssessmentDefinition>& executionDefinitions() {
    static const std::vector<AssessmentDefinition> items{
        {u"sec3_01"_s, u"Espansione / back tension / incremento progressivo della trazione"_s},
        {u"sec3_02"_s, u"Gestione del clicker o del sistema di sgancio"_s},
        {u"sec3_03"_s, u"Rilascio / sgancio: direzione, naturalezza e assenza di anticipazione"_s},
        {u"sec3_04"_s, u"Follow-through e mantenimento della struttura dopo il rilascio"_s},
        {u"sec3_05"_s, u"Ritmo complessivo del tiro e uniformità dei tempi"_s},
        {u"sec3_06"_s, u"Respirazione e sincronizzazione con le fasi del tiro"_s},
        {u"sec3_07"_s, u"Routine pre-tiro e avvio coerente della sequenza"_s},
        {u"sec3_08"_s, u"Capacità di interrompere il tiro quando la sequenza non è corretta"_s},
        {u"sec3_09"_s, u"Adattamento a vento, luce, rumore e condizioni ambientali"_s},
        {u"sec3_10"_s, u"Coerenza tecnica tra allenamento e gara"_s},
        {u"sec3_11"_s, u"Qualità del raggruppamento e direzione prevalente degli errori"_s},
        {u"sec3_12"_s, u"Ripetibilità del gesto nelle ultime frecce / in affaticamento"_s},
    };
    return items;
}

// Section 4 is the longest list, with 16 items, sec4_01 to sec4_16.
const std::vector<AssessmentDefinition>& mentalDefinitions() {
    static const std::vector<AssessmentDefinition> items{
        {u"sec4_01"_s, u"Motivazione e qualità dell’impegno in allenamento"_s},
        {u"sec4_02"_s, u"Chiarezza degli obiettivi e orientamento al processo"_s},
        {u"sec4_03"_s, u"Fiducia nelle proprie capacità / autoefficacia"_s},
        {u"sec4_04"_s, u"Concentrazione sul singolo tiro"_s},
        {u"sec4_05"_s, u"Capacità di mantenere l’attenzione durante sessioni lunghe"_s},
        {u"sec4_06"_s, u"Routine mentale pre-tiro"_s},
        {u"sec4_07"_s, u"Dialogo interno (self-talk) funzionale"_s},
        {u"sec4_08"_s, u"Visualizzazione / immaginazione del tiro corretto"_s},
        {u"sec4_09"_s, u"Gestione dell’ansia e del livello di attivazione"_s},
        {u"sec4_10"_s, u"Gestione della pressione e dei tiri decisivi"_s},
        {u"sec4_11"_s, u"Reazione a una freccia negativa o a un errore"_s},
        {u"sec4_12"_s, u"Capacità di reset e ritorno al processo"_s},
        {u"sec4_13"_s, u"Gestione del confronto con avversari / compagni"_s},
        {u"sec4_14"_s, u"Adattamento a ritardi, rumore, meteo e imprevisti"_s},
        {u"sec4_15"_s, u"Gestione delle aspettative sul risultato"_s},
        {u"sec4_16"_s, u"Comunicazione con il tecnico e ricettività al feedback"_s},
    };
    return items;
}

const std::vector<AssessmentDefinition>& allAssessmentDefinitions() {
    // An immediately invoked lambda builds the combined list, so the static can stay const. In the
    // result, indices 0–11 are fundamentals, 12–23 execution and 24–39 mental.
    static const std::vector<AssessmentDefinition> items = [] {
        std::vector<AssessmentDefinition> all;
        // Iterating pointers to the three lists avoids copying them into the initializer list;
        // each function call also builds its own static if it has not run yet.
        for (const auto* list : {&fundamentalsDefinitions(), &executionDefinitions(), &mentalDefinitions()})
            all.insert(all.end(), list->begin(), list->end());
        return all;
    }();
    return items;
}

} // namespace deduvere
