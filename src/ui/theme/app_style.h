#pragma once

#include <QStyle>
#include <memory>

namespace deduvere {

// The program's widget style: Fusion, with check boxes drawn in the colour scheme's roles, since
// Fusion outlines them in a shade of the window colour that vanishes on a dark one.
std::unique_ptr<QStyle> makeAppStyle();

} // namespace deduvere
