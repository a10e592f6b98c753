/*
 * Builds the page listing one athlete's sheets: a title bar with the name and the trend and
 * new-sheet buttons, a line of reassessment text, and a scrolling column of year sections, each
 * with a grid of sheet cards. sheetsByYear groups and orders the sheets, and sheetCard builds one
 * clickable card whose click, bin and delete key call the SheetPickerActions callbacks. refresh
 * fills the title and the reassessment line and rebuilds content_ inside contentHolder_. The
 * constructor calls it once after building the fixed parts.
 */
#include "ui/home/athlete_sheet_picker.h"

#include "core/sheet/sheet_vocabulary.h"
#include "ui/home/reassessment_texts.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/layout/aspect_grid.h"
#include "ui/kit/buttons.h"
#include "ui/kit/card.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/heading.h"
#include "ui/kit/title_bar.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/scheme_color.h"

#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Scales the label's own font by scale, so 1.15 is 15% larger, and keeps its text colour tied to
// the given scheme role.
QLabel* styledLabel(const QString& text, QWidget* parent, double scale, QFont::Weight weight, SchemeRole role) {
    auto* label = new ElidedLabel(text, 1, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(weight);
    label->setFont(font);
    keepTextInSchemeColor(label, role);
    return label;
}

Card* sheetCard(const std::shared_ptr<SheetSummary>& sheet, const SheetPickerActions& actions, QWidget* parent) {
    const ColorScheme& scheme = currentColorScheme();
    // Imported sheets get the tertiary container fill, which sets them apart from the athlete's
    // own sheets.
    auto* card = new Card(parent, true);
    card->setObjectName(u"sheet-card-"_s + sheet->id());
    if (sheet->isImported())
        card->setFill(scheme.tertiaryContainer);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 12, 14);
    column->setSpacing(2);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setPixmap(makeIcon(IconKind::Document, scheme.primary).pixmap(24, 24));
    top->addWidget(icon);
    top->addStretch();
    auto* remove = new IconButton(IconKind::Delete, u"Elimina scheda"_s, card);
    // Each lambda holds the shared_ptr and its own init-captured copy of the callback, so the card
    // keeps working no matter where actions came from.
    QObject::connect(remove, &QToolButton::clicked, card, [sheet, onDelete = actions.onDeleteSheet] { onDelete(sheet); });
    top->addWidget(remove);
    column->addLayout(top);
    column->addStretch();
    column->addWidget(styledLabel(italianDateText(sheet->sheetDate().localDate()), card, 1.15, QFont::Bold, &ColorScheme::onSurface));
    if (sheet->isImported() && !sheet->authorName().isEmpty())
        column->addWidget(styledLabel(u"Autore: "_s + sheet->authorName(), card, 1, QFont::Normal, &ColorScheme::onSurfaceVariant));
    const QString season = sheet->f(sheetkeys::stagione);
    if (!season.isEmpty())
        column->addWidget(styledLabel(u"Stagione "_s + season, card, 1, QFont::Normal, &ColorScheme::onSurfaceVariant));
    // A click opens the sheet, while both the bin button and the card's deletePressed signal ask
    // to delete it.
    QObject::connect(card, &Card::clicked, card, [sheet, onOpen = actions.onOpenSheet] { onOpen(sheet); });
    QObject::connect(card, &Card::deletePressed, card, [sheet, onDelete = actions.onDeleteSheet] { onDelete(sheet); });
    // Assistive technology gets the date as the name and the author and season lines as the
    // description, joined with " · ", which is empty when neither applies.
    card->setAccessibleName(italianDateText(sheet->sheetDate().localDate()));
    QStringList details;
    if (sheet->isImported() && !sheet->authorName().isEmpty())
        details << u"Autore: "_s + sheet->authorName();
    if (!sheet->f(sheetkeys::stagione).isEmpty())
        details << u"Stagione "_s + sheet->f(sheetkeys::stagione);
    card->setAccessibleDescription(details.join(u" · "_s));
    return card;
}

} // namespace

// std::greater puts the newest year first. Within a year, sheets are sorted newest first, and
// stable_sort keeps equal dates in their input order. The year comes from the sheet's local date.
std::map<int, SummaryList, std::greater<>> sheetsByYear(const SummaryList& sheets) {
    std::map<int, SummaryList, std::greater<>> years;
    for (const auto& sheet : sheets)
        years[sheet->sheetDate().localDate().year()].push_back(sheet);
    for (auto& [year, list] : years)
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a->sheetDate() > b->sheetDate(); });
    return years;
}

AthleteSheetPicker::AthleteSheetPicker(SummaryList sheets, ReassessmentRule rule, SheetPickerActions actions,
                                       QWidget* parent)
    : QWidget(parent)
    , sheets_(std::move(sheets))
    , rule_(rule)
    , actions_(std::move(actions))
    , title_(new QLabel(this))
    , reassessment_(new QLabel(this)) {
    setObjectName(u"athlete-sheet-picker"_s);
    const auto [bar, column] = titledPage(this, true);
    bar->addTitle(title_);
    auto* trend = new LabelButton(u"Andamento"_s, ButtonVariant::Outlined, IconKind::Chart, bar);
    trend->setObjectName(u"trend-button"_s);
    // The trend action receives every sheet of the athlete, not one year.
    connect(trend, &QPushButton::clicked, this, [this] { actions_.onShowTrend(sheets_); });
    bar->addAction(trend);
    auto* newSheet = new LabelButton(u"Nuova scheda"_s, ButtonVariant::Filled, IconKind::Add, bar);
    newSheet->setObjectName(u"new-sheet-button"_s);
    setButtonShortcut(newSheet, QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newSheet, &QPushButton::clicked, this, [this] { actions_.onNewSheet(); });
    bar->addAction(newSheet);
    bar->addTrailingGap(12);
    reassessment_->setObjectName(u"picker-reassessment"_s);
    reassessment_->setContentsMargins(20, 12, 20, 0);
    keepTextInSchemeColor(reassessment_, &ColorScheme::onSurfaceVariant);
    column->addWidget(reassessment_);

    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(u"Schede dell’atleta"_s);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the cards in it
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    contentHolder_ = new QVBoxLayout(holder);
    contentHolder_->setContentsMargins(20, 16, 20, 16);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    // Builds the initial content once the scroll area and contentHolder_ exist, which refresh
    // needs.
    refresh();
}

void AthleteSheetPicker::refresh() {
    // Needs a non-empty sheets_, because the title comes from the first sheet.
    title_->setText(sheets_.front()->displayName());
    // The reassessment is worked out anew against the current local day on each refresh.
    reassessment_->setText(reassessmentPickerText(reassessmentOf(sheets_, Timestamp::now().localDate(), rule_)));
    // Deleting the old content widget also removes it from contentHolder_ before the new one is
    // added.
    delete content_;
    content_ = new QWidget;
    auto* blocks = new QVBoxLayout(content_);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(0);
    for (const auto& [year, sheets] : sheetsByYear(sheets_)) {
        blocks->addWidget(headingLabel(QString::number(year), content_, 1.6));
        auto* divider = new QFrame(content_);
        divider->setFrameShape(QFrame::HLine);
        blocks->addWidget(divider);
        blocks->addSpacing(8);
        // Each year gets its own grid named after the year, with 210, 1.55 and 12 passed to
        // AspectGrid, and its cards in the order given by sheetsByYear.
        auto* grid = new AspectGrid(210, 1.55, 12, content_);
        grid->setObjectName(u"sheet-grid-%1"_s.arg(year));
        for (const auto& sheet : sheets)
            grid->addCell(sheetCard(sheet, actions_, grid));
        blocks->addWidget(grid);
        blocks->addSpacing(24);
    }
    blocks->addStretch();
    contentHolder_->addWidget(content_);
}

} // namespace deduvere
