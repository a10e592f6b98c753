/*
 * Lays out one assessment section from top to bottom: its header, column headings, one
 * AssessmentRow per item on the same sheet, the caller's extra block, then a card with the radar
 * chart and the comparison control. refreshRadar sends the current scores to the chart. While
 * comparing against a previous sheet, it also sends each item's previous score to the chart and to
 * the rows. setComparison stores the previous sheet and the switch, then refreshes at once. A
 * resize chooses compact mode below 760 pixels, which hides the headings and restacks every row.
 */
#include "ui/editor/assessment_table.h"

#include "ui/charts/radar_chart.h"
#include "ui/charts/radar_comparison.h"
#include "ui/editor/assessment_row.h"
#include "ui/kit/card.h"
#include "ui/kit/section_header.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/scheme_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QWidget* columnHeaders(QWidget* parent) {
    auto* headers = new QWidget(parent);
    headers->setObjectName(u"column-headers"_s);
    auto* row = new QHBoxLayout(headers);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    // A width of 0 leaves a heading free to stretch; a positive width fixes it.
    auto add = [&](const QString& text, int width, int stretch) -> QLabel* {
        auto* label = new QLabel(text, headers);
        QFont font = label->font();
        font.setBold(true);
        font.setPixelSize(12);
        label->setFont(font);
        keepTextInSchemeColor(label, &ColorScheme::onSurfaceVariant);
        if (width > 0)
            label->setFixedWidth(width);
        row->addWidget(label, stretch);
        return label;
    };
    // The item and notes headings stretch 5 to 5, as the wide rows' item and notes columns do.
    add(u"FONDAMENTALE"_s, 0, 5);
    add(u"VAL. 1–5"_s, 72, 0);
    // Over the rows' change column, shown only while comparing.
    QLabel* change = add(u"VAR."_s, 48, 0);
    change->setObjectName(u"change-header"_s);
    change->setAlignment(Qt::AlignCenter);
    change->hide();
    add(u"PRIORITÀ"_s, 120, 0);
    add(u"OSSERVAZIONI / CORREZIONI"_s, 0, 5);
    return headers;
}

} // namespace

AssessmentTable::AssessmentTable(Titles titles, std::vector<AssessmentDefinition> items, AthleteSheet& sheet,
                                 std::function<void()> changed, QWidget* blockBelow, QWidget* parent)
    : QWidget(parent)
    , items_(std::move(items))
    , sheet_(sheet)
    , columnHeaders_(columnHeaders(this))
    , radar_(new RadarChart(5, 360, this))
    , comparison_(new RadarComparison(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(titles.title, titles.subtitle, SectionHeader::Size::Large, this));
    column->addSpacing(12);
    column->addWidget(columnHeaders_);
    for (size_t i = 0; i < items_.size(); ++i) {
        // Rows are numbered from 0 here, and each row shows i+1.
        auto* row = new AssessmentRow(static_cast<int>(i), items_[i], sheet_, changed, this);
        rows_.push_back(row);
        column->addWidget(row);
        column->addSpacing(8);
    }
    column->addSpacing(8);
    // Reparented so the table owns the block the caller passed in.
    blockBelow->setParent(this);
    column->addWidget(blockBelow);
    column->addSpacing(20);

    auto* card = new Card(this);
    card->setObjectName(u"radar-card"_s);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    cardColumn->setSpacing(0);
    auto* radarTitle = new QLabel(titles.radarTitle, card);
    QFont titleFont = radarTitle->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    radarTitle->setFont(titleFont);
    cardColumn->addWidget(radarTitle, 0, Qt::AlignHCenter);
    cardColumn->addSpacing(4);
    cardColumn->addWidget(new QLabel(u"Assi numerati come le righe della tabella · scala 1–5"_s, card), 0, Qt::AlignHCenter);
    cardColumn->addSpacing(8);
    radar_->setParent(card);
    cardColumn->addWidget(radar_, 0, Qt::AlignHCenter);
    comparison_->setParent(card);
    cardColumn->addWidget(comparison_, 0, Qt::AlignHCenter);
    // The control's toggle is only forwarded; comparing_ changes when setComparison is called, not
    // here.
    connect(comparison_, &RadarComparison::toggled, this, &AssessmentTable::compareToggled);
    column->addWidget(card);
    // Draws the first scores; setCompact(false) then sets the wide layout before any resize event
    // arrives.
    refreshRadar();
    setCompact(false);
}

void AssessmentTable::refreshRadar() {
    std::vector<int> scores;
    scores.reserve(items_.size());
    for (const AssessmentDefinition& item : items_)
        scores.push_back(sheet_.a(item.id).score);
    radar_->setValues(std::move(scores));

    // Comparing needs both the switch and a previous sheet; with the switch on and no sheet,
    // nothing is compared.
    const bool comparing = comparing_ && previous_;
    std::vector<int> previousScores;
    for (size_t i = 0; i < items_.size(); ++i) {
        std::optional<int> previous;
        if (comparing) {
            const AssessmentEntry* entry = previous_->assessments().find(items_[i].id);
            // An item missing from the previous sheet counts as a score of 0.
            previous = entry ? entry->score : 0;
            previousScores.push_back(*previous);
        }
        // When not comparing, rows get none, which hides their change column.
        rows_[i]->setPreviousScore(previous);
    }
    // Empty when not comparing.
    radar_->setPreviousValues(std::move(previousScores));
    // The VAR. heading is shown exactly when the rows show their change column.
    columnHeaders_->findChild<QLabel*>(u"change-header"_s)->setVisible(comparing);
    // The control is told whether a previous sheet exists, the switch state and both dates; with
    // no previous sheet its date is a null QDate.
    comparison_->present(previous_ != nullptr, comparing_, previous_ ? previous_->sheetDate().localDate() : QDate(),
                         sheet_.sheetDate().localDate());
}

void AssessmentTable::setComparison(std::shared_ptr<AthleteSheet> previous, bool on) {
    previous_ = std::move(previous);
    comparing_ = on;
    refreshRadar();
}

void AssessmentTable::resizeEvent(QResizeEvent* event) {
    // For example, 759 pixels wide is compact and 760 is wide; rows whose mode is unchanged skip
    // the rebuild.
    setCompact(event->size().width() < 760);
    QWidget::resizeEvent(event);
}

void AssessmentTable::setCompact(bool compact) {
    compact_ = compact;
    columnHeaders_->setVisible(!compact);
    for (AssessmentRow* row : rows_)
        row->setCompact(compact);
}

} // namespace deduvere
