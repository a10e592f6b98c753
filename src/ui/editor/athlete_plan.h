#pragma once

#include "ui/editor/form_fields.h"

#include <QWidget>

namespace deduvere {

// Width of one of the five fields of a SMART or verification card, from the card's inner width:
// V below 800, else (V - 20) / 3 (three on the first line, two on the second).
int fiveFieldWidth(int innerWidth);

// Width of a signature field: W below 700, else (W - 20) / 3 (all three on one line).
int signatureWidth(int width);

// Section "Piano": priorities, SMART goals, verification log, final notes, signatures, legend.
class PlanSection : public QWidget {
    Q_OBJECT

public:
    PlanSection(const FormContext& context, QWidget* parent = nullptr);
};

} // namespace deduvere
