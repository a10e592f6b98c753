#pragma once

#include <QLabel>

namespace deduvere {

// A label whose text is scale times the normal size: dialog titles, page titles, year headings.
QLabel* headingLabel(const QString& text, QWidget* parent, double scale = 1.4);

// A label in small text (11 pixels): the labels inside fields and beside compact controls.
QLabel* smallLabel(const QString& text, QWidget* parent);

} // namespace deduvere
