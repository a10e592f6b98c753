#include "ui/theme/icons.h"

#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Draws one glyph in one colour, at whatever size and pixel ratio it is asked for.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(QChar glyph, QColor color)
        : glyph_(glyph)
        , color_(std::move(color)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QFont font(iconFontFamily());
        // The font draws its icons on the full em square.
        font.setPixelSize(std::min(rect.width(), rect.height()));
        QColor color = color_;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38f);
        painter->save();
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(rect, Qt::AlignCenter, QString(glyph_));
        painter->restore();
    }

    // A button asks for the same picture on every repaint: the last one is kept.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (cached_.size() == size && cachedMode_ == mode)
            return cached_;
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, QRect(QPoint(), size), mode, state);
        painter.end();
        cached_ = pixmap;
        cachedMode_ = mode;
        return pixmap;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(glyph_, color_); }
    QString key() const override { return u"deduvere-glyph"_s; }

private:
    QChar glyph_;
    QColor color_;
    QPixmap cached_;
    QIcon::Mode cachedMode_ = QIcon::Normal;
};

} // namespace

QString iconFontFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(u":/icons/MaterialIcons-Regular.ttf"_s);
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

// The font's names in the comments.
char16_t iconGlyph(IconKind kind, bool filled) {
    switch (kind) {
    case IconKind::Sun: return 0xe518;       // light_mode
    case IconKind::Moon: return 0xe51c;      // dark_mode
    case IconKind::Image: return 0xe3f4;     // image
    case IconKind::Business: return 0xe0af;  // business
    case IconKind::Download: return 0xe2c4;  // file_download
    case IconKind::Upload: return 0xe2c6;    // file_upload
    case IconKind::PersonAdd: return 0xe7fe; // person_add
    case IconKind::Delete: return 0xe92e;    // delete_outline
    case IconKind::Document: return 0xe873;  // description
    case IconKind::Add: return 0xe145;       // add
    case IconKind::Search: return 0xe8b6;    // search
    case IconKind::Person: return filled ? 0xe7fd : 0xe7ff; // person, person_outline
    case IconKind::Back: return 0xe5c4;      // arrow_back
    case IconKind::Save: return 0xe161;      // save
    case IconKind::Print: return 0xe8ad;     // print
    case IconKind::Calendar: return 0xe935;  // calendar_today
    case IconKind::AddPhoto: return 0xe439;  // add_a_photo
    case IconKind::Compass: return 0xea3b;   // architecture
    case IconKind::Target: return 0xe39e;    // adjust
    case IconKind::Mind: return 0xea4a;      // psychology
    case IconKind::Flag: return filled ? 0xe153 : 0xe16e; // flag, outlined_flag
    case IconKind::Chart: return 0xe6e1;     // show_chart
    case IconKind::Table: return 0xe265;     // table_chart
    }
    return 0xe145;
}

QIcon makeIcon(IconKind kind, const QColor& color, bool filled) {
    return QIcon(new GlyphIconEngine(QChar(iconGlyph(kind, filled)), color));
}

} // namespace deduvere
