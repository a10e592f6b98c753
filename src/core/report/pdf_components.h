/*
 * Declares the shared report blocks; each returns a BlockPtr to place in a column, box or table.
 * LabelledValue pairs a label with its text for twoColumns.
 */
#pragma once

#include "core/report/layout/pdf_layout.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace deduvere::pdf {

using LabelledValue = std::pair<QString, QString>;

BlockPtr pageTitle();
BlockPtr sectionBar(const QString& title);
BlockPtr subTitle(const QString& text);
BlockPtr textBox(const QString& label, const QString& text);
BlockPtr pairCell(const QString& label, const QString& value);
BlockPtr twoColumns(const std::vector<LabelledValue>& pairs);
BlockPtr genericTable(const QStringList& headers, const std::vector<QStringList>& rows);
BlockPtr assessmentScaleLegend();

} // namespace deduvere::pdf
