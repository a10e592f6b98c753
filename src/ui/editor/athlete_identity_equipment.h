#pragma once

#include "ui/editor/form_fields.h"

namespace deduvere {

// "Configurazione attrezzatura di riferimento": twelve fields and the preliminary notes.
QWidget* equipmentFields(const FormContext& context, QWidget* parent);

} // namespace deduvere
