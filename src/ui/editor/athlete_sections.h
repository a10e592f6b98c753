#pragma once

#include "ui/editor/form_fields.h"
#include "ui/editor/navigation_bar.h"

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
