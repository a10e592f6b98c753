#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QStringList>

// The sheets the report is measured and compared on.
namespace deduvere::bench {

// Every field filled, 40 scored entries with a short note each.
AthleteSheet fullReportSheet();

// What a thorough coach writes: a paragraph per observation, a page of notes per text box.
AthleteSheet longNoteReportSheet();

// The sheet's own texts, one a line: what the plain-lines floor writes.
QStringList textsOf(const AthleteSheet& sheet);

} // namespace deduvere::bench
