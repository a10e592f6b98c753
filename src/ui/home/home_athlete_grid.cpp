#include "ui/home/home_athlete_grid.h"

#include "core/sheet/sheet_vocabulary.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/home_empty_state.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/buttons.h"
#include "ui/kit/flow_layout.h"
#include "ui/theme/color_scheme.h"

#include <QAction>
#include <QEvent>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QString sortKey(const SheetSummary& sheet, const QString& key) { return sheet.f(key).trimmed().toLower(); }

int compareCodeUnits(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive); }

// What athletes are ordered by: surname, then name.
struct SortKeys {
    QString surname;
    QString name;
};

SortKeys sortKeys(const SheetSummary& sheet) {
    return {sortKey(sheet, sheetkeys::cognome), sortKey(sheet, sheetkeys::nome)};
}

int compareSortKeys(const SortKeys& a, const SortKeys& b) {
    const int bySurname = compareCodeUnits(a.surname, b.surname);
    return bySurname != 0 ? bySurname : compareCodeUnits(a.name, b.name);
}

// As wide as allowed (420) unless the window is narrower.
class SearchField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QSize sizeHint() const override { return QSize(420, QLineEdit::sizeHint().height()); }
};

} // namespace

int compareAthletesBySurname(const SheetSummary& a, const SheetSummary& b) {
    return compareSortKeys(sortKeys(a), sortKeys(b));
}

std::vector<SummaryList> athleteGroups(const SummaryList& sheets) {
    std::vector<SummaryList> groups;
    QHash<QString, size_t> groupOf;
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
    // Sort keys once per group rather than once per comparison.
    struct Keyed {
        SortKeys keys;
        SummaryList group;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(groups.size());
    for (SummaryList& group : groups)
        keyed.push_back({sortKeys(*group.front()), std::move(group)});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return compareSortKeys(a.keys, b.keys) < 0; });
    std::vector<SummaryList> sorted;
    sorted.reserve(keyed.size());
    for (Keyed& entry : keyed)
        sorted.push_back(std::move(entry.group));
    return sorted;
}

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

HomeAthleteGrid::HomeAthleteGrid(HomeGridActions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , search_(new SearchField(this))
    , body_(new QStackedWidget(this))
    , cards_(new AthleteCardView(this))
    , empty_(new HomeEmptyState(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new QWidget(this);
    auto* flow = new FlowLayout(toolbar, 12, 12, true);
    flow->setContentsMargins(20, 20, 20, 12);
    search_->setObjectName(u"athlete-search"_s);
    search_->setPlaceholderText(u"Cerca atleta per nome o cognome"_s);
    search_->setAccessibleName(u"Cerca atleta per nome o cognome"_s);
    const QKeySequence find(Qt::CTRL | Qt::Key_F);
    search_->setToolTip(u"Cerca atleta (%1)"_s.arg(find.toString(QKeySequence::NativeText)));
    auto* findShortcut = new QShortcut(find, this);
    connect(findShortcut, &QShortcut::activated, search_, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    searchIcon_->setText(u"Cerca"_s);
    connect(searchIcon_, &QAction::triggered, search_, [this] { search_->setFocus(Qt::OtherFocusReason); });
    refreshSearchIcon();
    search_->setMaximumWidth(420);
    search_->setMinimumWidth(160);
    search_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    search_->setMinimumHeight(40);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text;
        refresh();
    });
    auto* importButton = new IconButton(IconKind::Download, u"Importa database"_s, toolbar, ButtonVariant::Tonal);
    importButton->setObjectName(u"import-database-button"_s);
    connect(importButton, &QToolButton::clicked, this, [this] { actions_.onImportDatabase(); });
    auto* exportButton = new IconButton(IconKind::Upload, u"Esporta database"_s, toolbar, ButtonVariant::Tonal);
    exportButton->setObjectName(u"export-database-button"_s);
    connect(exportButton, &QToolButton::clicked, this, [this] { actions_.onExportDatabase(); });
    auto* csvButton = new LabelButton(u"Esporta CSV"_s, ButtonVariant::Tonal, IconKind::Table, toolbar);
    csvButton->setObjectName(u"export-csv-button"_s);
    connect(csvButton, &QPushButton::clicked, this, [this] { actions_.onExportCsv(); });
    auto* addButton = new LabelButton(u"Aggiungi scheda"_s, ButtonVariant::Filled, IconKind::PersonAdd, toolbar);
    addButton->setObjectName(u"add-sheet-button"_s);
    setButtonShortcut(addButton, QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(addButton, &QPushButton::clicked, this, [this] { actions_.onNewSheet(); });
    flow->addWidget(search_);
    flow->addWidget(importButton);
    flow->addWidget(exportButton);
    flow->addWidget(csvButton);
    flow->addWidget(addButton);
    // The keyboard goes through the toolbar in the order shown, then into the cards.
    setTabOrder(search_, importButton);
    setTabOrder(importButton, exportButton);
    setTabOrder(exportButton, csvButton);
    setTabOrder(csvButton, addButton);
    setTabOrder(addButton, cards_);
    column->addWidget(toolbar);

    connect(cards_, &AthleteCardView::openRequested, this, [this](const SummaryList& group) { actions_.onOpenAthlete(group); });
    connect(cards_, &AthleteCardView::deleteRequested, this,
            [this](const SummaryList& group) { actions_.onDeleteSheets(group); });
    body_->addWidget(cards_);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);
}

void HomeAthleteGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshSearchIcon();
    QWidget::changeEvent(event);
}

void HomeAthleteGrid::refreshSearchIcon() {
    searchIcon_->setIcon(makeIcon(IconKind::Search, currentColorScheme().onSurfaceVariant));
}

void HomeAthleteGrid::setSheets(const SummaryList& sheets) {
    groups_ = athleteGroups(sheets);
    refresh();
}

void HomeAthleteGrid::refresh() {
    std::vector<SummaryList> groups = matchingAthletes(groups_, query_);
    const bool nothing = groups.empty();
    cards_->setGroups(std::move(groups));
    empty_->setFiltered(!query_.trimmed().isEmpty());
    body_->setCurrentWidget(nothing ? static_cast<QWidget*>(empty_) : cards_);
}

} // namespace deduvere
