#pragma once

#include "ui/editor/form_fields.h"

namespace deduvere {

// "Profilo sportivo": coach, category, the four check groups, training load and season goal.
QWidget* sportsProfile(const FormContext& context, QWidget* parent);

} // namespace deduvere
