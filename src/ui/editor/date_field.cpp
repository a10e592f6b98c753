/*
 * Shows the sheet date as a clickable field box and edits it through a modal calendar dialog. The
 * stored value is read and written only through the value and setter callbacks. refresh turns it
 * into Italian day text, or a placeholder, and announces the change to accessibility. A left
 * click, Space, Return, Enter or the accessible press all run pickDate. This coroutine awaits the
 * dialog's finished signal, then stores the chosen day as ISO text, refreshes and notifies.
 */
#include "ui/editor/date_field.h"

#include "core/platform/async/next_signal.h"
#include "core/platform/timestamp.h"
#include "ui/editor/form_fields.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/heading.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/icons.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// The toolkit's own picker, with its English texts.
QDialog* makePicker(QWidget* parent, const QDate& initial) {
    // The dialog is parented to the field and opened without blocking; pickDate deletes it once it
    // has finished.
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(u"date-picker"_s);
    dialog->setWindowTitle(u"Select date"_s);
    dialog->setModal(true);
    auto* column = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    // Choice runs from 1 January 1900 to 31 December of the year twenty years after the current
    // one: a current year Y gives Y + 20.
    calendar->setDateRange(DateField::firstSelectableDate(), DateField::lastSelectableDate());
    calendar->setSelectedDate(initial);
    // Names for the parts Qt leaves unnamed; without week numbers no empty corner cell is left.
    calendar->setAccessibleName(u"Calendar"_s);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // These are the internal object names Qt gives the calendar's month buttons and day table.
    calendar->findChild<QWidget*>(u"qt_calendar_prevmonth"_s)->setAccessibleName(u"Previous month"_s);
    calendar->findChild<QWidget*>(u"qt_calendar_nextmonth"_s)->setAccessibleName(u"Next month"_s);
    calendar->findChild<QWidget*>(u"qt_calendar_calendarview"_s)->setAccessibleName(u"Days"_s);
    column->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Activating a day in the grid accepts at once, just like OK.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    column->addWidget(buttons);
    return dialog;
}

} // namespace

DateField::DateField(std::function<QString()> value, std::function<void(const QString&)> setter,
                     std::function<void()> changed, QWidget* parent)
    : BoundWidget(parent)
    , value_(std::move(value))
    , setter_(std::move(setter))
    , changed_(std::move(changed))
    , text_(new QLabel(this)) {
    setObjectName(u"date-field"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"Data scheda"_s);
    // The accessible press opens the same picker as a click. The accessible value is the visible
    // text, not the stored ISO string.
    setAccessibleBehaviour(this, {.role = QAccessible::Button,
                                  .press = [this] { pickDate(); },
                                  .value = [this] { return shownText(); }});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 8, 4);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(smallLabel(u"Data scheda"_s, this));
    column->addWidget(text_);
    row->addLayout(column, 1);
    icon_ = new QLabel(this);
    refreshIcon();
    row->addWidget(icon_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    refresh();
}

// Parses through Timestamp::parseIso and takes the local calendar date of that time. Any text it
// rejects, empty text included, gives none.
std::optional<QDate> DateField::parseDate(const QString& text) {
    const auto time = Timestamp::parseIso(text);
    if (!time)
        return std::nullopt;
    return time->localDate();
}

QString DateField::shownText() const { return text_->text(); }

void DateField::refresh() {
    const auto date = parseDate(value_());
    const QString shown = date ? italianDateText(*date) : u"Seleziona data"_s;
    // An unchanged text returns early, so repeated refreshes send no accessibility value events.
    if (shown == text_->text())
        return;
    text_->setText(shown);
    QAccessibleValueChangeEvent event(this, shown);
    QAccessible::updateAccessibility(&event);
}

void DateField::changeEvent(QEvent* event) {
    // icon_ stays null until the constructor creates it, so an earlier palette change is ignored.
    // After that, the icon is redrawn in the new scheme's colour.
    if (event->type() == QEvent::PaletteChange && icon_)
        refreshIcon();
    BoundWidget::changeEvent(event);
}

void DateField::refreshIcon() {
    icon_->setPixmap(makeIcon(IconKind::Calendar, currentColorScheme().onSurfaceVariant).pixmap(20, 20));
}

void DateField::paintEvent(QPaintEvent*) { paintFieldBox(this, hasFocus()); }

void DateField::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release inside the widget opens the picker, so a press dragged out and released
    // elsewhere does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pickDate();
}

void DateField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        pickDate();
    else
        BoundWidget::keyPressEvent(event);
}

QCoro::Task<void> DateField::pickDate() {
    // QPointer guards both the field and the dialog across the await, since either may be
    // destroyed while the dialog is open.
    QPointer<DateField> self = this;
    // The picker opens on the stored date, or on today when no date parses.
    const QDate initial = parseDate(value_()).value_or(QDate::currentDate());
    QPointer<QDialog> dialog = makePicker(this, initial);
    dialog->open();
    NextSignal finished(dialog.data(), &QDialog::finished);
    const std::optional<int> result = co_await finished;
    // If the dialog is gone by the time the coroutine resumes, nothing is read from it.
    if (!dialog)
        co_return;
    // The date is read before deleteLater, which keeps the dialog alive until control returns to
    // the event loop.
    const QDate chosen = dialog->findChild<QCalendarWidget*>()->selectedDate();
    dialog->deleteLater();
    // Cancel, Escape, closing the window or an empty result all differ from Accepted and change
    // nothing. A destroyed field also changes nothing.
    if (!self || result != QDialog::Accepted)
        co_return;
    // The value is stored first, so refresh redraws from the new stored value before the page is
    // notified.
    setter_(isoDateText(chosen));
    refresh();
    changed_();
}

} // namespace deduvere
