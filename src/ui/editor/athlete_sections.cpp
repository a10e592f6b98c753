/*
 * Maps the editor's navigation to its content: a fixed list of five destinations and a factory
 * that builds the widget for one destination index. Index 0 gives the identity section with the
 * photo callbacks. Indices 1 to 3 give assessment tables, each with its own definitions and extra
 * widget. Any other index gives the plan section. Every section shares the caller's sheet and
 * change notification through the context.
 */
#include "ui/editor/athlete_sections.h"

#include "ui/editor/assessment_table.h"
#include "ui/editor/athlete_analysis_extras.h"
#include "ui/editor/athlete_identity.h"
#include "ui/editor/athlete_plan.h"

using namespace Qt::StringLiterals;

namespace deduvere {

// The function-local static is built once, on the first call, and returned by reference, so
// callers may keep the reference for the rest of the program.
const std::vector<Destination>& editorDestinations() {
    static const std::vector<Destination> destinations{
        {u"Anagrafica"_s, IconKind::Person}, {u"Fondamentali"_s, IconKind::Compass}, {u"Esecuzione"_s, IconKind::Target},
        {u"Mentale"_s, IconKind::Mind},      {u"Piano"_s, IconKind::Flag},
    };
    return destinations;
}

// Index order follows editorDestinations(). An index outside 0 to 3, negative ones included, falls
// to the default case and gives the plan section.
QWidget* buildSection(int index, const FormContext& context, const PhotoActions& photo) {
    switch (index) {
    case 0:
        return new IdentitySection(context, photo.pick, photo.remove);
    case 1:
        // Each assessment table takes three texts (section heading, subtitle, radar heading), then
        // its definitions, the sheet, the change callback and an extra widget built from the same
        // context.
        return new AssessmentTable({u"2. ANALISI TECNICA - FONDAMENTALI"_s, u"Assetto, costruzione del tiro e continuità"_s,
                                    u"PROFILO RADAR - FONDAMENTALI"_s},
                                   fundamentalsDefinitions(), context.sheet, context.changed, fundamentalsBlock(context));
    case 2:
        return new AssessmentTable({u"3. ANALISI TECNICA - ESECUZIONE E PRESTAZIONE"_s,
                                    u"Dalla fase di espansione al follow-through"_s,
                                    u"PROFILO RADAR - ESECUZIONE E PRESTAZIONE"_s},
                                   executionDefinitions(), context.sheet, context.changed, performanceExtras(context));
    case 3:
        return new AssessmentTable({u"4. ANALISI MENTALE"_s, u"Allenamento, gara, gestione emotiva e attenzione"_s,
                                    u"PROFILO RADAR - AREA MENTALE"_s},
                                   mentalDefinitions(), context.sheet, context.changed, mentalExtras(context));
    default:
        return new PlanSection(context);
    }
}

} // namespace deduvere
