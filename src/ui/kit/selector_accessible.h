#pragma once

class QComboBox;

namespace deduvere {

// A drop-down list as assistive technology should see it: named by what it asks (its accessible
// name, where Qt would read the choice as the name), the choice as its value and text, expanded
// while open, and the open list of choices as its child. Set it before the list is first shown.
void setSelectorAccessible(QComboBox* selector);

} // namespace deduvere
