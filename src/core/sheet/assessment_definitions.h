#pragma once

#include <QString>

#include <vector>

namespace deduvere {

struct AssessmentDefinition {
    QString id;
    QString label;
};

// The three sections' items in row order: 12 fundamentals, 12 execution, 16 mental.
const std::vector<AssessmentDefinition>& fundamentalsDefinitions();
const std::vector<AssessmentDefinition>& executionDefinitions();
const std::vector<AssessmentDefinition>& mentalDefinitions();

// All 40 items, fundamentals first, then execution, then mental.
const std::vector<AssessmentDefinition>& allAssessmentDefinitions();

} // namespace deduvere
