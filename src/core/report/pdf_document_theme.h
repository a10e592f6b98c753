#pragma once

#include "core/report/layout/pdf_layout.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace deduvere::pdf {

// The report palette.
inline const QColor navy{23, 54, 93};
inline const QColor orange{240, 160, 0};
inline const QColor grey{97, 97, 97};
inline const QColor borderBlueGrey{208, 216, 224};

// A4 portrait in points, and the report's margins.
inline constexpr QSizeF a4Portrait{595.275590551181, 841.8897637795275};
inline const QMarginsF pageMargins{38, 28, 38, 32};

// The frame every page of one report carries: header with logo and season, footer with the
// sheet date, note, page number and the bundled picture, and the "DEDUVERE" watermark.
class PdfDocumentTheme {
public:
    struct Inputs {
        QByteArray assetImageBytes;
        QString boldFont;
        QString footerNote;
        std::optional<QByteArray> logoBytes;
        QString regularFont;
        QString seasonText;
        QString sheetDateText;
        // Noto families for the characters the two fonts lack.
        QStringList fallbackFonts;
    };
    explicit PdfDocumentTheme(Inputs inputs);

    const Fonts& builderTheme() const { return fonts_; }
    BlockPtr header() const;
    BlockPtr footer(PageInfo page) const;
    void watermark(QPainter& painter, const QSizeF& page) const;
    void footerImage(QPainter& painter, const QRectF& footer, const QSizeF& page) const;
    // The left footer text: "Data scheda: " and the date, and the note, joined by " · ".
    QString footerText() const;

private:
    Inputs inputs_;
    Fonts fonts_;
    QImage footerPicture_;
    // The same on every page: laid out once.
    BlockPtr footerLeft_;
    QPointF watermarkOrigin_;
};

// One section's flow, framed by the theme.
Flow documentPage(const PdfDocumentTheme& theme, const std::function<std::vector<BlockPtr>()>& build);

// The whole report: the flows laid out over numbered pages.
QByteArray renderReport(const PdfDocumentTheme& theme, const std::vector<Flow>& flows);

} // namespace deduvere::pdf
