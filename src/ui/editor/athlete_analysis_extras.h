#pragma once

#include "ui/editor/form_fields.h"

namespace deduvere {

// Under the rows of "Fondamentali": strengths and recurring errors.
QWidget* fundamentalsBlock(const FormContext& context);

// Under the rows of "Esecuzione": the four objective metrics and the priority actions.
QWidget* performanceExtras(const FormContext& context);

// Under the rows of "Mentale": behaviour in competition.
QWidget* mentalExtras(const FormContext& context);

} // namespace deduvere
