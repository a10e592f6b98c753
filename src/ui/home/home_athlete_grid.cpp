/*
 * Builds the home screen's athlete grid: a toolbar, a row of reassessment chips, and a stack that
 * shows either the athlete cards or an empty-state message. setSheets groups and sorts the sheets
 * once into groups_. reassess then fills due_ with one Reassessment per group, and refresh filters
 * groups_ by chip and search text before handing them to the card view. A change of sheets, rule,
 * chip, search text or day reruns part of this path, and a single-shot timer reruns reassess at
 * each local midnight.
 */
#include "ui/home/home_athlete_grid.h"

#include "ui/home/athlete_card_view.h"
#include "ui/home/home_empty_state.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/buttons.h"
#include "ui/kit/layout/flow_layout.h"
#include "ui/theme/color_scheme.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Plain UTF-16 code unit order: case-sensitive, with no locale collation.
int compareCodeUnits(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive);
}

// As wide as allowed (420) unless the window is narrower.
class SearchField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Only the preferred width is fixed; the height keeps the line edit's own hint, and the
    // minimum and maximum widths set by the grid bound the real size.
    QSize sizeHint() const override { return QSize(420, QLineEdit::sizeHint().height()); }
};

} // namespace

// The name order is read only when the surname orders are equal; equal surname and name give 0.
int compareAthletesBySurname(const SheetSummary& a, const SheetSummary& b) {
    const int bySurname = compareCodeUnits(a.surnameOrder(), b.surnameOrder());
    return bySurname != 0 ? bySurname : compareCodeUnits(a.nameOrder(), b.nameOrder());
}

// Each new athleteKey gets the next index into groups, kept in groupOf, so sheets keep their list
// order inside a group and no group is ever empty. Example: sheets A(key x), B(key y), C(key x)
// give [[A, C], [B]]. The groups are then sorted by their first sheet, and stable_sort keeps
// athletes that compare equal in first-appearance order.
std::vector<SummaryList> athleteGroups(const SummaryList& sheets) {
    std::vector<SummaryList> groups;
    QHash<QString, size_t> groupOf;
    groupOf.reserve(static_cast<qsizetype>(sheets.size()));
    for (const auto& sheet : sheets) {
        const QString& key = sheet->athleteKey();
        const auto found = groupOf.constFind(key);
        if (found == groupOf.cend()) {
            groupOf.insert(key, groups.size());
            groups.push_back({sheet});
        } else {
            groups[*found].push_back(sheet);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const SummaryList& a, const SummaryList& b) {
        return compareAthletesBySurname(*a.front(), *b.front()) < 0;
    });
    return groups;
}

// The query is trimmed and lower-cased once, then looked for as a substring in the lower-cased
// display name of each group's first sheet; a blank query returns every group. Example: "  Ab "
// matches any name that holds "ab" in any case.
std::vector<SummaryList> matchingAthletes(const std::vector<SummaryList>& groups, const QString& query) {
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return groups;
    std::vector<SummaryList> matching;
    for (const SummaryList& group : groups)
        if (group.front()->displayName().toLower().contains(needle))
            matching.push_back(group);
    return matching;
}

std::vector<SummaryList> visibleAthletes(const SummaryList& sheets, const QString& query) {
    return matchingAthletes(athleteGroups(sheets), query);
}

// No reassessment runs here. The chips have no text and the midnight timer stays stopped until
// setSheets or setReassessmentRule is first called. The card stack takes all the spare height.
HomeAthleteGrid::HomeAthleteGrid(HomeGridActions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , search_(new SearchField(this))
    , body_(new QStackedWidget(this))
    , cards_(new AthleteCardView(this))
    , empty_(new HomeEmptyState(this))
    , midnight_(new QTimer(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new QWidget(this);
    auto* flow = new FlowLayout(toolbar, 12, 12);
    flow->setContentsMargins(20, 20, 20, 12);
    search_->setObjectName(u"athlete-search"_s);
    search_->setPlaceholderText(u"Cerca atleta per nome o cognome"_s);
    search_->setAccessibleName(u"Cerca atleta per nome o cognome"_s);
    // One key sequence feeds both the shortcut and the tooltip, and the tooltip shows it in the
    // platform's own notation.
    const QKeySequence find(Qt::CTRL | Qt::Key_F);
    search_->setToolTip(u"Cerca atleta (%1)"_s.arg(find.toString(QKeySequence::NativeText)));
    auto* findShortcut = new QShortcut(find, this);
    connect(findShortcut, &QShortcut::activated, search_, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    // searchIcon_ must exist before refreshSearchIcon colours it.
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    searchIcon_->setText(u"Cerca"_s);
    connect(searchIcon_, &QAction::triggered, search_, [this] { search_->setFocus(Qt::OtherFocusReason); });
    refreshSearchIcon();
    search_->setMaximumWidth(420);
    search_->setMinimumWidth(160);
    search_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    search_->setMinimumHeight(40);
    // Each keystroke refilters the cached groups_ without grouping the sheets again.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text;
        refresh();
    });
    auto* importButton =
        new IconButton(IconKind::Download, u"Importa database"_s, toolbar, ButtonVariant::Tonal);
    importButton->setObjectName(u"import-database-button"_s);
    connect(importButton, &QToolButton::clicked, this, [this] { actions_.onImportDatabase(); });
    // Hidden until setImportUndoable(true); Tab skips it while it is hidden.
    undoImport_ = new LabelButton(u"Annulla importazione"_s, ButtonVariant::Tonal, std::nullopt, toolbar);
    undoImport_->setObjectName(u"undo-import-button"_s);
    undoImport_->setAccessibleName(undoImport_->text());
    undoImport_->hide();
    connect(undoImport_, &QPushButton::clicked, this, [this] { actions_.onUndoImport(); });
    auto* exportButton =
        new IconButton(IconKind::Upload, u"Esporta database"_s, toolbar, ButtonVariant::Tonal);
    exportButton->setObjectName(u"export-database-button"_s);
    connect(exportButton, &QToolButton::clicked, this, [this] { actions_.onExportDatabase(); });
    auto* csvButton = new LabelButton(u"Esporta CSV"_s, ButtonVariant::Tonal, IconKind::Table, toolbar);
    csvButton->setObjectName(u"export-csv-button"_s);
    connect(csvButton, &QPushButton::clicked, this, [this] { actions_.onExportCsv(); });
    auto* addButton =
        new LabelButton(u"Aggiungi scheda"_s, ButtonVariant::Filled, IconKind::PersonAdd, toolbar);
    addButton->setObjectName(u"add-sheet-button"_s);
    setButtonShortcut(addButton, QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(addButton, &QPushButton::clicked, this, [this] { actions_.onNewSheet(); });
    flow->addWidget(search_);
    flow->addWidget(importButton);
    flow->addWidget(undoImport_);
    flow->addWidget(exportButton);
    flow->addWidget(csvButton);
    flow->addWidget(addButton);
    // The keyboard goes through the toolbar in the order shown, then into the cards.
    setTabOrder(search_, importButton);
    setTabOrder(importButton, undoImport_);
    setTabOrder(undoImport_, exportButton);
    setTabOrder(exportButton, csvButton);
    setTabOrder(csvButton, addButton);
    column->addWidget(toolbar);

    auto* chipRow = new QWidget(this);
    chipRow->setObjectName(u"reassessment-chips"_s);
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(20, 0, 20, 8);
    chips->setSpacing(8);
    // Each chip is a stop of its own for Tab, which an exclusive button group would not allow.
    allChip_ = makeChip(ReassessmentFilter::All, chipRow);
    overdueChip_ = makeChip(ReassessmentFilter::Overdue, chipRow);
    dueSoonChip_ = makeChip(ReassessmentFilter::DueSoon, chipRow);
    for (QPushButton* chip : {allChip_, overdueChip_, dueSoonChip_})
        chips->addWidget(chip);
    chips->addStretch();
    allChip_->setChecked(true);
    setTabOrder(addButton, allChip_);
    setTabOrder(allChip_, overdueChip_);
    setTabOrder(overdueChip_, dueSoonChip_);
    setTabOrder(dueSoonChip_, cards_);
    column->addWidget(chipRow);

    midnight_->setSingleShot(true);
    // reassess runs before refresh so the filter reads the new day's states, and it restarts the
    // single-shot timer for the next midnight.
    connect(midnight_, &QTimer::timeout, this, [this] {
        reassess();
        refresh();
        emit dayChanged();
    });

    connect(cards_, &AthleteCardView::openRequested, this,
            [this](const SummaryList& group) { actions_.onOpenAthlete(group); });
    connect(cards_, &AthleteCardView::deleteRequested, this,
            [this](const SummaryList& group) { actions_.onDeleteSheets(group); });
    body_->addWidget(cards_);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);
}

// The three chips are kept exclusive by hand. A click checks the clicked chip and unchecks the
// other two, which also re-checks a chip clicked while it was already checked. The lambda reads
// the three chip members at click time, so all of them are set by then.
QPushButton* HomeAthleteGrid::makeChip(ReassessmentFilter filter, QWidget* parent) {
    auto* chip = new LabelButton(QString(), ButtonVariant::Outlined, std::nullopt, parent);
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setAutoDefault(false);
    connect(chip, &QPushButton::clicked, this, [this, chip, filter] {
        for (QPushButton* each : {allChip_, overdueChip_, dueSoonChip_})
            each->setChecked(each == chip);
        filter_ = filter;
        refresh();
    });
    return chip;
}

// The icon is made in one fixed colour of the current scheme, so a palette change makes it again;
// the base class still gets the event.
void HomeAthleteGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshSearchIcon();
    QWidget::changeEvent(event);
}

void HomeAthleteGrid::refreshSearchIcon() {
    searchIcon_->setIcon(makeIcon(IconKind::Search, currentColorScheme().onSurfaceVariant));
}

// due_ is rebuilt for the new groups before refresh, which reads it by group index.
void HomeAthleteGrid::setSheets(const SummaryList& sheets) {
    groups_ = athleteGroups(sheets);
    reassess();
    refresh();
}

void HomeAthleteGrid::setReassessmentRule(const ReassessmentRule& rule) {
    rule_ = rule;
    reassess();
    refresh();
}

void HomeAthleteGrid::setImportUndoable(bool undoable) {
    undoImport_->setVisible(undoable);
}

// due_ gets one entry per group, in groups_ order, and refresh relies on that. The chip counts
// cover all groups, whatever the search. Example for the timer: at 23:59:59.500 the next day
// starts in 500 ms, so the timer runs for 501 ms; a gap below zero is clamped to 0, which gives 1
// ms.
void HomeAthleteGrid::reassess() {
    const QDateTime now = Timestamp::now().toLocalDateTime();
    const QDate today = now.date();
    due_.clear();
    due_.reserve(groups_.size());
    for (const SummaryList& group : groups_)
        due_.push_back(reassessmentOf(group, today, rule_));
    const ReassessmentCounts counts = countReassessments(due_);
    allChip_->setText(u"Tutti (%1)"_s.arg(groups_.size()));
    overdueChip_->setText(u"Da rivalutare (%1)"_s.arg(counts.overdue));
    dueSoonChip_->setText(u"In scadenza (%1)"_s.arg(counts.dueSoon));
    cards_->setReassessment(rule_, today);
    // One millisecond past midnight, so that the new day is the one read.
    midnight_->start(static_cast<int>(std::max<qint64>(now.msecsTo(today.addDays(1).startOfDay()), 0)) + 1);
}

// The chip filter comes first, then the search over what is left, and both keep the sorted order.
// The empty state replaces the cards only when nothing is left. It reads as filtered when the
// trimmed query is not blank or when a chip other than All is chosen.
void HomeAthleteGrid::refresh() {
    std::vector<SummaryList> chosen;
    for (size_t i = 0; i < groups_.size(); ++i) {
        const ReassessmentState state = due_[i].state;
        const bool shown = filter_ == ReassessmentFilter::All ||
                           (filter_ == ReassessmentFilter::Overdue && state == ReassessmentState::Overdue) ||
                           (filter_ == ReassessmentFilter::DueSoon && state == ReassessmentState::DueSoon);
        if (shown)
            chosen.push_back(groups_[i]);
    }
    std::vector<SummaryList> groups = matchingAthletes(chosen, query_);
    const bool nothing = groups.empty();
    cards_->setGroups(std::move(groups));
    empty_->setFiltered(!query_.trimmed().isEmpty() || filter_ != ReassessmentFilter::All);
    body_->setCurrentWidget(nothing ? static_cast<QWidget*>(empty_) : cards_);
}

void HomeAthleteGrid::focusCardOf(const QStringList& sheetIds) {
    cards_->focusCardOf(sheetIds);
}

} // namespace deduvere
