/*
 * Builds the Anagrafica section: personal fields and the photo box placed by a width-dependent
 * arrangement, then the sports profile and equipment blocks. PhotoBox reads the photo bytes from
 * the sheet on each refresh, decodes changed bytes off the UI thread at its own size, and paints
 * the picture cropped into a rounded square or an add-photo placeholder. Clicks, Space and Enter
 * call the page's pick callback; a corner button calls its remove callback. The section reports
 * height for width so the scroll content can grow with wrapped fields.
 */
#include "ui/editor/athlete_identity.h"

#include "core/platform/async/off_thread.h"
#include "core/platform/scaled_picture.h"
#include "core/sheet/sheet_fields.h"
#include "ui/editor/athlete_identity_equipment.h"
#include "ui/editor/athlete_identity_sport.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/buttons.h"
#include "ui/kit/section_header.h"
#include "ui/theme/color_scheme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Side of the square photo box; arrangePersonal uses it to reserve room beside or under the
// fields.
constexpr int photoSide = 218;

} // namespace

PhotoBox::PhotoBox(AthleteSheet& sheet, std::function<void()> pickPhoto, std::function<void()> removePhoto,
                   QWidget* parent)
    : BoundWidget(parent)
    , sheet_(sheet)
    , pickPhoto_(std::move(pickPhoto)) {
    setObjectName(u"photo-box"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"Foto atleta"_s);
    setAccessibleDescription(u"clicca per scegliere"_s);
    // Assistive tools see a button whose press picks a photo, the same as a click.
    setAccessibleBehaviour(this, {.role = QAccessible::Button, .press = [this] { pickPhoto_(); }});
    setFixedSize(photoSide, photoSide);
    setCursor(Qt::PointingHandCursor);
    auto* remove = new IconButton(IconKind::Delete, u"Rimuovi foto"_s, this);
    remove->setObjectName(u"remove-athlete-photo"_s);
    remove->setIconRole(&ColorScheme::error);
    remove->setFixedSize(32, 32);
    // Puts the 32-pixel button 6 pixels in from the top-right corner: x = 218 - 6 - 32 = 180.
    remove->move(photoSide - 6 - 32, 6);
    connect(remove, &QToolButton::clicked, this, [removePhoto = std::move(removePhoto)] { removePhoto(); });
    removeButton_ = remove;
    // Applied here because changeEvent reapplies it only on a later palette change.
    refreshRemoveButtonBackground();
    refresh();
}

void PhotoBox::changeEvent(QEvent* event) {
    // The button's round background follows the scheme's surface colour; the null check covers a
    // palette change arriving before the button is assigned.
    if (event->type() == QEvent::PaletteChange && removeButton_)
        refreshRemoveButtonBackground();
    BoundWidget::changeEvent(event);
}

void PhotoBox::refreshRemoveButtonBackground() {
    const QString sheet =
        u"QToolButton { background: %1; border-radius: 16px; }"_s.arg(currentColorScheme().surface.name());
    // Compared first so an unchanged style does not cause a restyle.
    if (removeButton_->styleSheet() != sheet)
        removeButton_->setStyleSheet(sheet);
}

void PhotoBox::refresh() {
    const std::optional<QByteArray>& bytes = sheet_.photoBytes();
    if (!bytes) {
        shownBytes_.clear();
        photo_ = QPixmap();
    } else if (bytes->constData() != shownBytes_.constData() || bytes->size() != shownBytes_.size()) {
        shownBytes_ = *bytes;
        // Cleared before decoding so the placeholder, not the old photo, shows until the new one
        // is ready.
        photo_ = QPixmap();
        showDecoded(shownBytes_);
    }
    removeButton_->setVisible(bytes.has_value());
    update();
}

// Decoded at the box's size off the UI thread, once per photo; bytes that are not an image show
// the empty box. A photo replaced or removed meanwhile is not shown.
QCoro::Task<void> PhotoBox::showDecoded(QByteArray bytes) {
    QPointer<PhotoBox> self = this;
    // The size is taken before suspending, so the decode targets the box as it was when asked.
    const QSize cover = size();
    // The lambda holds its own copy of bytes, which keeps the data alive on the worker thread.
    auto decode = [bytes, cover] { return decodeScaledPicture(bytes, cover); };
    const QImage decoded = co_await runOffThread(std::move(decode));
    // Replacing or removing the photo changes or clears shownBytes_, so a differing data pointer
    // means this decode is stale.
    if (!self || shownBytes_.constData() != bytes.constData())
        co_return;
    photo_ = decoded.isNull() ? QPixmap() : QPixmap::fromImage(decoded);
    update();
}

void PhotoBox::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = currentColorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel outline lands on whole pixels instead of being cut at
    // the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 8, 8);
    painter.fillPath(rounded, scheme.surfaceContainerHigh);
    if (!photo_.isNull()) {
        // Covers the square, cropped to it.
        painter.setClipPath(rounded);
        // Centres the pixmap; whatever overhangs the square falls outside the clip.
        painter.drawPixmap((width() - photo_.width()) / 2, (height() - photo_.height()) / 2, photo_);
        painter.setClipping(false);
    } else {
        // Placeholder geometry assumes the 218 box: the 38-pixel icon at x 90 centres at 109, with
        // the two text lines under it.
        makeIcon(IconKind::AddPhoto, scheme.onSurfaceVariant).paint(&painter, QRect(90, 62, 38, 38));
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(scheme.onSurfaceVariant);
        painter.drawText(QRect(0, 108, width(), 22), Qt::AlignCenter, u"FOTO ATLETA"_s);
        font.setBold(false);
        font.setPixelSize(11);
        painter.setFont(font);
        painter.drawText(QRect(0, 130, width(), 18), Qt::AlignCenter, u"clicca per scegliere"_s);
    }
    // A 3-pixel primary outline marks keyboard focus; otherwise a 1-pixel outline is drawn.
    painter.setPen(hasFocus() ? QPen(scheme.primary, 3) : QPen(scheme.outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded);
}

void PhotoBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        pickPhoto_();
    else
        BoundWidget::keyPressEvent(event);
}

void PhotoBox::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the box picks, so pressing and dragging off cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pickPhoto_();
}

IdentitySection::IdentitySection(const FormContext& context, std::function<void()> pickPhoto,
                                 std::function<void()> removePhoto, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(u"1. ANAGRAFICA ATLETA"_s, u"Dati di base e riferimenti"_s,
                                        SectionHeader::Size::Small, this));
    column->addSpacing(12);
    // ArrangedWidget calls arrangePersonal both to measure (apply false) and to place the children
    // (apply true).
    personal_ = new ArrangedWidget([this](int width, bool apply) { return arrangePersonal(width, apply); },
                                   800, this);
    for (const SheetField& field : sheetfields::personal)
        personalFields_.push_back(sizedField(context, field.label, field.key, std::nullopt, personal_));
    photoBox_ = new PhotoBox(context.sheet, std::move(pickPhoto), std::move(removePhoto), personal_);
    column->addWidget(personal_);
    column->addWidget(sportsProfile(context, this));
    column->addWidget(equipmentFields(context, this));
}

// Below 800: the fields one per line at full width, the photo under them; from 800 on two per
// line, each (W - 230) / 2 - 8 wide, in the width the photo leaves at their right.
int IdentitySection::arrangePersonal(int width, bool apply) const {
    if (width >= 800) {
        // Example at 1030 wide: each field is (1030 - 230) / 2 - 8 = 392 wide, wrapped in 1030 -
        // 218 = 812, the photo sits at x 812, and the height is the taller of the fields and the
        // 218 photo.
        const int fields = wrapCells(personalFields_, (width - 230) / 2 - 8, width - photoSide, apply);
        if (apply)
            photoBox_->move(width - photoSide, 0);
        return std::max(fields, photoSide);
    }
    // Example at 600 wide with fields 300 high: the photo goes to y 312 and the height is 300 + 12
    // + 218 = 530.
    const int fields = wrapCells(personalFields_, width, width, apply);
    if (apply)
        photoBox_->move(0, fields + 12);
    return fields + 12 + photoSide;
}

int IdentitySection::heightForWidth(int width) const {
    // Asks the whole column, so the sports profile and equipment blocks count toward the height
    // too.
    return layout()->totalHeightForWidth(width);
}

} // namespace deduvere
