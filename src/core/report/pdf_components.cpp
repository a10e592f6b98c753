/*
 * Reusable report blocks made from the layout primitives text, box, column, spacer and table, in
 * the theme's navy, orange and grey. Titles, bars, labels and the scale legend are wrapped in
 * keptWithNext, so each goes on with the block after it. twoColumns and genericTable turn plain
 * strings into table cells of fixed style, while sectionBar, subTitle and textBox frame their text
 * in boxes with set padding, borders and margins.
 */
#include "core/report/pdf_components.h"

#include "core/report/pdf_document_theme.h"

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

// The 14 spacer is inside the kept block, so the gap under the subtitle moves with the title.
BlockPtr pageTitle() {
    return keptWithNext(column(
        {text(u"SCHEDA ATLETA"_s, {.size = 20, .bold = true, .color = navy}),
         text(u"Profilo anagrafico, sportivo e configurazione di riferimento"_s, {.size = 9, .color = grey}),
         spacer(14)}));
}

BlockPtr sectionBar(const QString& title) {
    return keptWithNext(box(text(title, {.size = 11, .bold = true, .color = Qt::white}),
                            {.padding = QMarginsF(7, 7, 7, 7), .fill = navy}));
}

// Only the bottom border is drawn, in orange, under 3 of padding. Margins of 8 above and 5 below
// set it apart.
BlockPtr subTitle(const QString& content) {
    return keptWithNext(
        box(text(content, {.size = 10, .bold = true, .color = navy}), {.padding = QMarginsF(0, 0, 0, 3),
                                                                       .borderBottom = true,
                                                                       .borderColor = orange,
                                                                       .borderWidth = 1,
                                                                       .marginTop = 8,
                                                                       .marginBottom = 5}));
}

// Bordered on all four sides; the top margin of 5 separates one box from the next.
BlockPtr textBox(const QString& label, const QString& content) {
    // The label never ends a page: it goes on with the first lines of its text.
    return box(column({keptWithNext(text(label, {.size = 7, .bold = true, .color = navy})), spacer(4),
                       text(content, {.size = 8})},
                      true),
               {.padding = QMarginsF(7, 7, 7, 7),
                .borderLeft = true,
                .borderTop = true,
                .borderRight = true,
                .borderBottom = true,
                .marginTop = 5,
                .fullWidth = true});
}

// Lighter than textBox: no border, 2 of padding and a 3 gap under the label.
BlockPtr pairCell(const QString& label, const QString& value) {
    return box(column({keptWithNext(text(label, {.size = 7, .bold = true, .color = navy})), spacer(3),
                       text(value, {.size = 8})}),
               {.padding = QMarginsF(2, 2, 2, 2)});
}

// Pairs go two to a row, left then right. An odd last pair gets an empty text as its right cell,
// so each row has two cells. For example, three pairs give the rows (1, 2) and (3, blank).
BlockPtr twoColumns(const std::vector<LabelledValue>& pairs) {
    std::vector<std::vector<BlockPtr>> rows;
    for (size_t i = 0; i < pairs.size(); i += 2) {
        std::vector<BlockPtr> cells{pairCell(pairs[i].first, pairs[i].second)};
        cells.push_back(i + 1 < pairs.size() ? pairCell(pairs[i + 1].first, pairs[i + 1].second)
                                             : text(QString(), {}));
        rows.push_back(std::move(cells));
    }
    // The cells' inner spacing of 6 is the table's 4 and the pair cell's own 2.
    return table(std::move(rows), {.padding = 4});
}

// The first row holds the header titles that headerFill colours. Each value row gets one cell per
// value, with no padding up to the header count.
BlockPtr genericTable(const QStringList& headers, const std::vector<QStringList>& rows) {
    std::vector<std::vector<BlockPtr>> cells;
    std::vector<BlockPtr> header;
    for (const QString& title : headers)
        header.push_back(
            text(title, {.size = 7, .bold = true, .color = Qt::white, .alignment = Qt::AlignHCenter}));
    cells.push_back(std::move(header));
    for (const QStringList& values : rows) {
        std::vector<BlockPtr> line;
        for (const QString& value : values)
            line.push_back(text(value, {.size = 7}));
        cells.push_back(std::move(line));
    }
    return table(std::move(cells), {.padding = 4, .headerFill = navy});
}

// The legend and its 7 of space stay with the table that addSection places after them.
BlockPtr assessmentScaleLegend() {
    return keptWithNext(column(
        {text(u"Scala: 1 = critico / non stabile   2 = debole   3 = adeguato   4 = solido   5 = consolidato. "
              u"Priorità: A = alta, M = media, B = bassa."_s,
              {.size = 7}),
         spacer(7)},
        true));
}

} // namespace deduvere::pdf
