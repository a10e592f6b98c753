#pragma once

#include "ui/theme/color_scheme.h"

class QWidget;

namespace deduvere {

// One colour of the scheme: &ColorScheme::primary and the like.
using SchemeRole = QColor ColorScheme::*;

// Gives the widget's text the colour of role in the scheme now in force, and again after every
// change of scheme, so that a widget made during a theme blend does not keep a half-way colour.
void keepTextInSchemeColor(QWidget* widget, SchemeRole role);

} // namespace deduvere
