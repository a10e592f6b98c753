#pragma once

#include "screens/form_fields.h"
#include "widgets/navigation_bar.h"

#include <functional>
#include <vector>

namespace deduvere {

// The editor's five destinations, in navigation order.
const std::vector<Destination>& editorDestinations();

struct PhotoActions {
    std::function<void()> pick;
    std::function<void()> remove;
};

// The content of section index (0 "Anagrafica" to 4 "Piano") for the sheet.
QWidget* buildSection(int index, const FormContext& context, const PhotoActions& photo);

} // namespace deduvere
