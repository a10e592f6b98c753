/*
 * Builds the trend page for one athlete's sheets. It shows a title bar with the first sheet's
 * display name, then a scroll area. The scroll area holds either a message, when fewer than two
 * sheets are given, or a chart of section means over time followed by a table of item changes. The
 * chart and its screen-reader description come from sectionTrend's points, and the table comes
 * from itemChanges. The table is given a fixed height equal to its content, so the page scrolls
 * and the table does not.
 */
#include "ui/trend/athlete_trend_page.h"

#include "core/analysis/athlete_trend.h"
#include "core/platform/timestamp.h"
#include "ui/charts/trend_chart.h"
#include "ui/kit/heading.h"
#include "ui/kit/title_bar.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QString meanText(const std::optional<double>& mean) {
    // The mean has one decimal in Italian notation, so 3.46 becomes "3,5". A missing mean becomes
    // the fixed phrase.
    return mean ? QLocale(QLocale::Italian).toString(*mean, 'f', 1) : u"nessun punteggio"_s;
}

// What the chart shows, in words, for a screen reader.
QString chartDescription(const std::vector<TrendPoint>& points) {
    QStringList lines;
    for (const TrendPoint& point : points) {
        QStringList means;
        // point.means is indexed by the same position as trendSections(), so each mean is paired
        // with its section's name.
        for (size_t section = 0; section < trendSections().size(); ++section)
            means << trendSections()[section].name + u" "_s + meanText(point.means[section]);
        // Sections are joined with commas within a point, and points are joined with semicolons.
        // Each point reads as "date: name mean, name mean".
        lines << italianDateText(point.date) + u": "_s + means.join(u", "_s);
    }
    return lines.join(u"; "_s);
}

TrendChart* trendChart(const std::vector<TrendPoint>& points, QWidget* parent) {
    QStringList dates;
    std::vector<TrendSeries> series;
    // There is one series per section, in trendSections order, each filled with one value per
    // point. So series[s].values[i] is section s at dates[i], and missing means stay empty
    // optionals.
    for (const TrendSection& section : trendSections())
        series.push_back({section.name, {}});
    for (const TrendPoint& point : points) {
        dates << italianDateText(point.date);
        for (size_t section = 0; section < series.size(); ++section)
            series[section].values.push_back(point.means[section]);
    }
    auto* chart = new TrendChart(parent);
    chart->setData(dates, std::move(series));
    chart->setAccessibleName(u"Andamento delle medie per sezione"_s);
    chart->setAccessibleDescription(chartDescription(points));
    return chart;
}

QWidget* changesTable(const std::vector<ItemChange>& changes, QWidget* parent) {
    // With no changes, a label stands where the table would be.
    if (changes.empty()) {
        auto* none = new QLabel(u"Nessuna voce ha cambiato punteggio"_s, parent);
        none->setObjectName(u"no-changes"_s);
        return none;
    }
    const QStringList headers{u"Sezione"_s, u"Voce"_s, u"Prima"_s, u"Ultima"_s, u"Variazione"_s};
    auto* table =
        new QTableWidget(static_cast<int>(changes.size()), static_cast<int>(headers.size()), parent);
    table->setObjectName(u"changes-table"_s);
    table->setAccessibleName(u"Variazioni"_s);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    // The table is read-only and selects whole rows. Tab leaves the table instead of walking its
    // cells.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->setTabKeyNavigation(false);
    for (int row = 0; row < static_cast<int>(changes.size()); ++row) {
        const ItemChange& change = changes[static_cast<size_t>(row)];
        // With number 4 and label "X", the item cell reads "4. X". The score cells show each score
        // with its date in brackets.
        const QStringList cells{
            trendSections()[change.section].name,
            u"%1. %2"_s.arg(change.number).arg(change.label),
            u"%1 (%2)"_s.arg(change.firstScore).arg(italianDateText(change.firstDate)),
            u"%1 (%2)"_s.arg(change.lastScore).arg(italianDateText(change.lastDate)),
            signedChangeText(change.change()),
        };
        for (int column = 0; column < cells.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < headers.size(); ++column)
        header->setSectionResizeMode(column,
                                     column == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    table->resizeRowsToContents();
    // As tall as its rows: the page scrolls, not the table.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is the header plus every row plus the frame above and below. A header of 30,
    // three rows of 24 and a frame of 1 give 30 + 72 + 2 = 104.
    int height = header->height() + 2 * table->frameWidth();
    for (int row = 0; row < table->rowCount(); ++row)
        height += table->rowHeight(row);
    table->setFixedHeight(height);
    return table;
}

} // namespace

QString signedChangeText(int change) {
    if (change > 0)
        return u"+%1"_s.arg(change);
    if (change < 0)
        return u"−%1"_s.arg(-change);
    return u"0"_s;
}

AthleteTrendPage::AthleteTrendPage(const SheetList& sheets, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"athlete-trend-page"_s);
    const auto [bar, column] = titledPage(this, true);
    // sheets must not be empty, because front() is read before the size check below.
    bar->addTitle(new QLabel(u"Andamento · "_s + sheets.front()->displayName(), bar));

    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(u"Andamento"_s);
    // A container, not a stop of its own: Tab goes to the chart and the table in it.
    scroll->setFocusPolicy(Qt::NoFocus);
    // A resizable widget makes the content follow the scroll area's width, which the table's
    // stretching column needs.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(20, 16, 20, 24);
    blocks->setSpacing(8);
    // A trend needs at least two sheets to compare.
    if (sheets.size() < 2) {
        auto* message = headingLabel(u"Servono almeno due schede per l’andamento"_s, content, 1.3);
        message->setObjectName(u"trend-too-few"_s);
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        // This stretch, together with the one after the branch, centres the message vertically.
        blocks->addStretch();
        blocks->addWidget(message);
    } else {
        blocks->addWidget(headingLabel(u"Media dei punteggi per sezione"_s, content, 1.3));
        blocks->addWidget(trendChart(sectionTrend(sheets), content));
        blocks->addSpacing(16);
        blocks->addWidget(headingLabel(u"Variazioni"_s, content, 1.3));
        blocks->addWidget(changesTable(itemChanges(sheets), content));
    }
    // In the trend case this stretch keeps the blocks at the top of a tall page.
    blocks->addStretch();
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
}

} // namespace deduvere
