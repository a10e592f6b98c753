/*
 * Lays out the sheet editor and drives its edits: a title bar with save, print and save-PDF
 * actions, a fixed header, a scroll area holding the selected section, and a navigation rail or
 * bottom bar chosen by window width. Sections are built on first selection and kept in sections_,
 * with all but the chosen one hidden. Every field writes into the shared sheet and calls
 * changed(), which marks the sheet, refreshes the athlete name and comparison, and restarts the
 * single-shot save timer. The destructor stops that timer and saves once more.
 */
#include "ui/editor/athlete_form_page.h"

#include "ui/editor/assessment_table.h"
#include "ui/editor/athlete_header.h"
#include "ui/editor/athlete_sections.h"
#include "ui/editor/navigation_bar.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/buttons.h"
#include "ui/kit/title_bar.h"
#include "ui/platform/file_dialog_service.h"

#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// The scrolled content: as tall as its sections need at its current width, which text that
// wraps makes depend on the width (the scroll area alone does not ask again).
class ScrolledContent : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // A layout without height-for-width reports a non-positive value and is left alone; an
        // unchanged height is not set again, so the resize this may cause settles.
        const int needed = layout()->totalHeightForWidth(width());
        if (needed > 0 && needed != minimumHeight())
            setMinimumHeight(needed);
    }
};

} // namespace

AthleteFormPage::AthleteFormPage(std::shared_ptr<AthleteSheet> sheet, std::function<void()> onSave,
                                 BrandingSettings branding, PreviousSheetLookup previousOf, QWidget* parent)
    : QWidget(parent)
    , sheet_(std::move(sheet))
    , onSave_(std::move(onSave))
    , branding_(std::move(branding))
    , logoBytes_(branding_.logoBytes())
    , athleteName_(new QLabel(this))
    , rail_(new NavigationBar(NavigationBar::Form::Rail, editorDestinations(), this))
    , bottomBar_(new NavigationBar(NavigationBar::Form::BottomBar, editorDestinations(), this))
    , previousOf_(std::move(previousOf)) {
    setObjectName(u"athlete-form-page"_s);
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(autosaveDelayMs);
    // Saving goes through the caller's callback; the page itself never writes the sheet to
    // storage.
    connect(&saveTimer_, &QTimer::timeout, this, [this] { onSave_(); });

    const auto [bar, column] = titledPage(this, true);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* organization = new QLabel(branding_.title().toUpper(), bar);
    organization->setObjectName(u"editor-title"_s);
    QFont bold = organization->font();
    bold.setBold(true);
    organization->setFont(bold);
    athleteName_->setObjectName(u"editor-athlete"_s);
    QFont small = athleteName_->font();
    small.setPixelSize(12);
    athleteName_->setFont(small);
    titles->addWidget(organization);
    titles->addWidget(athleteName_);
    bar->titleRow()->addLayout(titles);
    auto* save = new IconButton(IconKind::Save, u"Salva"_s, bar);
    save->setObjectName(u"save-button"_s);
    setButtonShortcut(save, QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QToolButton::clicked, this, [this] { onSave_(); });
    bar->addAction(save);
    auto* print = new LabelButton(u"Stampa"_s, ButtonVariant::Outlined, IconKind::Print, bar);
    print->setObjectName(u"print-pdf-button"_s);
    setButtonShortcut(print, QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QPushButton::clicked, this, [this] { printPdf(); });
    auto* savePdfButton = new LabelButton(u"Salva PDF"_s, ButtonVariant::Filled, IconKind::Download, bar);
    savePdfButton->setObjectName(u"save-pdf-button"_s);
    setButtonShortcut(savePdfButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(savePdfButton, &QPushButton::clicked, this, [this] { savePdf(); });
    bar->addAction(print);
    bar->addAction(savePdfButton);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(rail_);
    auto* main = new QVBoxLayout;
    main->setSpacing(0);
    // The context holds the sheet by reference, so sheet_ must outlive every field built from it;
    // the page owns both.
    const FormContext context{*sheet_, [this] { changed(); }};
    main->addWidget(new AthleteHeader(context, logoBytes_, this));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(u"section-scroll"_s);
    scroll_->setAccessibleName(u"Sezione"_s);
    // A container, not a stop of its own: Tab goes to the controls in it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    nameScrollBars(scroll_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* holder = new ScrolledContent(scroll_);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(16, 16, 16, 24);
    auto* content = new QWidget(holder);
    content->setObjectName(u"section-content"_s);
    content->setMaximumWidth(1250);
    sectionHolder_ = new QVBoxLayout(content);
    sectionHolder_->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last: sections are inserted at index 0, ahead of it, so they sit at the
    // top of the content.
    sectionHolder_->addStretch();
    centred->addWidget(content);
    scroll_->setWidget(holder);
    main->addWidget(scroll_, 1);
    body->addLayout(main, 1);
    column->addLayout(body, 1);
    column->addWidget(bottomBar_);

    for (NavigationBar* navigation : {rail_, bottomBar_})
        connect(navigation, &NavigationBar::selectedChanged, this, &AthleteFormPage::selectSection);
    // Builds and shows section 0, which also fills the athlete name and comparison; navigation is
    // chosen from the window width at this moment and again on every resize and show.
    selectSection(0);
    refreshDerived();
    chooseNavigation();
    // Without a way to find the previous sheet there is nothing to compare with.
    if (previousOf_)
        loadComparePreference();
}

AthleteFormPage::~AthleteFormPage() {
    saveTimer_.stop();
    // Saves unconditionally, so an edit whose timer was still pending is not lost when the page
    // closes.
    onSave_();
}

void AthleteFormPage::selectSection(int index) {
    // index must be 0 to 4, the five slots of sections_.
    auto& section = sections_[static_cast<size_t>(index)];
    if (!section) {
        const FormContext context{*sheet_, [this] { changed(); }};
        // The photo callbacks hold a QPointer, so one fired after the page is gone does nothing.
        const QPointer<AthleteFormPage> self = this;
        section = buildSection(index, context,
                               {[self] {
                                    if (self)
                                        self->pickPhoto();
                                },
                                [self] {
                                    if (self)
                                        self->removePhoto();
                                }});
        // Parented to the content widget before insertion, so it is owned there like the sections
        // built earlier.
        section->setParent(sectionHolder_->parentWidget());
        sectionHolder_->insertWidget(0, section);
        // Only assessment tables have a compare switch; its toggle is routed to setCompare.
        if (auto* table = qobject_cast<AssessmentTable*>(section))
            connect(table, &AssessmentTable::compareToggled, this, &AthleteFormPage::setCompare);
    }
    for (QWidget* other : sections_)
        if (other)
            other->setVisible(other == section);
    // Reselecting the section already shown keeps its scroll position.
    if (index != selected_)
        scroll_->verticalScrollBar()->setValue(0); // a section is shown from its top
    selected_ = index;
    rail_->setSelected(index);
    bottomBar_->setSelected(index);
    // Makes a section shown again read the sheet afresh, since edits elsewhere may have changed it
    // while hidden.
    BoundWidget::refreshAll(section);
    refreshDerived();
}

void AthleteFormPage::changed() {
    sheet_->touch();
    refreshDerived();
    // start() restarts a running single-shot timer, so a burst of edits saves once,
    // autosaveDelayMs after the last one.
    saveTimer_.start();
}

void AthleteFormPage::refreshDerived() {
    athleteName_->setText(sheet_->displayName());
    // Started and not awaited: the name updates at once, the comparison only when the
    // previous-sheet lookup finishes.
    showComparison();
}

void AthleteFormPage::chooseNavigation() {
    // Uses the window's width, not the page's: 900 or more shows the rail, anything narrower shows
    // the bottom bar.
    const bool wide = window()->width() >= 900;
    rail_->setVisible(wide);
    bottomBar_->setVisible(!wide);
}

void AthleteFormPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseNavigation();
}

void AthleteFormPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    chooseNavigation();
}

QCoro::Task<void> AthleteFormPage::pickPhoto() {
    QPointer<AthleteFormPage> self = this;
    std::optional<QByteArray> bytes = co_await pickImageFile();
    // The QPointer covers the page closing while the file dialog is open; a cancelled pick returns
    // no bytes and changes nothing.
    if (!self || !bytes)
        co_return;
    sheet_->setPhotoBytes(std::move(*bytes));
    // Section 0's bound widgets are refreshed so the photo shown follows the sheet, then changed()
    // schedules the save.
    BoundWidget::refreshAll(sections_[0]);
    changed();
}

void AthleteFormPage::removePhoto() {
    // nullopt means no photo; PhotoBox then clears its picture and hides its remove button.
    sheet_->setPhotoBytes(std::nullopt);
    BoundWidget::refreshAll(sections_[0]);
    changed();
}

} // namespace deduvere
