#pragma once

namespace deduvere {

// Makes assistive technology see the athlete grid as a list named "Atleti" whose items are the
// painted cards (name "Cognome Nome", description "N schede · club", actions open and, through
// a child button "Elimina", delete). Called by the grid; installs once per process.
void installAthleteGridAccessibility();

} // namespace deduvere
