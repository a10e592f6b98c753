#include "core/report/pdf_document_theme.h"

#include <QFontMetricsF>
#include <QImage>

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

namespace {

const TextStyle footerStyle{.size = 7, .color = grey};
constexpr double watermarkSize = 14;
const QString watermarkWord = u"DEDUVERE"_s;

// Scaled for the band of a one-line footer, so that the PDF holds it once for all pages. Every
// report carries the same picture: the last one decoded is kept.
QImage footerPictureOf(const QByteArray& bytes) {
    thread_local QByteArray decodedFrom;
    thread_local QImage decoded;
    if (decoded.isNull() || bytes != decodedFrom) {
        decoded = imageForPdf(bytes, QSizeF(a4Portrait.width() - pageMargins.left() - pageMargins.right(),
                                            lineHeight(7) + pageMargins.bottom()));
        decodedFrom = bytes;
    }
    return decoded;
}

} // namespace

PdfDocumentTheme::PdfDocumentTheme(Inputs inputs)
    : inputs_(std::move(inputs))
    , fonts_{inputs_.regularFont, inputs_.boldFont, inputs_.fallbackFonts}
    , footerPicture_(footerPictureOf(inputs_.assetImageBytes))
    , footerLeft_(text(footerText(), footerStyle)) {
    const QFontMetricsF metrics(fonts_.font(watermarkSize, true));
    watermarkOrigin_ =
        QPointF(-metrics.horizontalAdvance(watermarkWord) / 2, (metrics.ascent() - metrics.descent()) / 2);
}

BlockPtr PdfDocumentTheme::header() const {
    // Without a logo, or with bytes that are no image, the 38 x 38 space stays empty.
    BlockPtr logo = inputs_.logoBytes ? image(*inputs_.logoBytes, 38, 38) : spacer(38);
    BlockPtr season = text(u"Stagione: "_s + inputs_.seasonText, {.size = 9, .alignment = Qt::AlignRight});
    return column(
        {
            row({{box(logo, {.width = 38, .height = 38}), 38.0}, {spacer(0), std::nullopt}, {season, 150.0}}),
            canvas(QSizeF(a4Portrait.width() - pageMargins.left() - pageMargins.right(), 16),
                   [](QPainter& painter, const QSizeF& size) {
                       painter.setPen(QPen(orange, 1));
                       painter.drawLine(QPointF(0, size.height() / 2),
                                        QPointF(size.width(), size.height() / 2));
                   }),
        },
        true);
}

QString PdfDocumentTheme::footerText() const {
    QStringList parts;
    if (!inputs_.sheetDateText.isEmpty())
        parts << u"Data scheda: "_s + inputs_.sheetDateText;
    parts << inputs_.footerNote;
    parts.removeAll(QString());
    return parts.join(u" · "_s);
}

BlockPtr PdfDocumentTheme::footer(PageInfo page) const {
    TextStyle right = footerStyle;
    right.alignment = Qt::AlignRight;
    return row({{footerLeft_, std::nullopt},
                {text(u"Pagina %1 / %2"_s.arg(page.number).arg(page.count), right), std::nullopt}});
}

void PdfDocumentTheme::footerImage(QPainter& painter, const QRectF& footer, const QSizeF& page) const {
    // Fitted in a band as wide as the footer, from its top down to the bottom edge of the page.
    drawFitted(painter, footerPicture_,
               QRectF(footer.left(), footer.top(), footer.width(), page.height() - footer.top()));
}

void PdfDocumentTheme::watermark(QPainter& painter, const QSizeF& page) const {
    painter.setOpacity(0.22);
    painter.setPen(navy);
    painter.setFont(fonts_.font(watermarkSize, true));
    // Centre 14 from the left edge at mid-height, reading from top to bottom.
    painter.translate(14, page.height() / 2);
    painter.rotate(90);
    painter.drawText(watermarkOrigin_, watermarkWord);
}

Flow documentPage(const PdfDocumentTheme&, const std::function<std::vector<BlockPtr>()>& build) {
    return {build()};
}

QByteArray renderReport(const PdfDocumentTheme& theme, const std::vector<Flow>& flows) {
    const PageFrame frame{
        .pageSize = a4Portrait,
        .margins = pageMargins,
        .header = [&theme] { return theme.header(); },
        .footer = [&theme](PageInfo page) { return theme.footer(page); },
        .background = [&theme](QPainter& painter, const QSizeF& page) { theme.watermark(painter, page); },
        .footerOverlay = [&theme](QPainter& painter, const QRectF& footer,
                                  const QSizeF& page) { theme.footerImage(painter, footer, page); },
    };
    return renderDocument(flows, frame, theme.builderTheme());
}

} // namespace deduvere::pdf
