#include "core/report/layout/pdf_text.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMutex>
#include <QRawFont>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

namespace {

QFont makeFont(const QString& family, int pixels, bool bold) {
    QFont font(family);
    // Pixel sizes measure the same on every device; the report is painted at 72 dots per inch,
    // where a pixel is a point.
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    // Characters the font lacks are given to a Noto family by fallbackRanges, never to whatever
    // the system would pick.
    font.setStyleStrategy(QFont::NoFontMerging);
    // A letter spacing, even a neutral one, turns off the cosmetic ligatures: "fi" stays two
    // letters in the PDF's text, so the report can be searched and copied.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

struct MadeFont {
    QFont font;
    double ascent;
    double descent;
};

const MadeFont& madeFont(const QString& family, double points, bool bold) {
    // Qt keeps its font engines per thread; a font made once per thread finds its engine at once.
    thread_local std::map<std::tuple<QString, int, bool>, MadeFont> made;
    const auto key = std::tuple{family, qRound(points), bold};
    auto found = made.find(key);
    if (found == made.end()) {
        QFont font = makeFont(family, qRound(points), bold);
        const QFontMetricsF metrics(font);
        found = made.emplace(key, MadeFont{font, metrics.ascent(), metrics.descent()}).first;
    }
    return found->second;
}

const MadeFont& madeFont(const Fonts& fonts, double points, bool bold) {
    return madeFont(bold ? fonts.boldFamily : fonts.regularFamily, points, bold);
}

QFont fontOf(const QString& family, double points, bool bold) {
    return madeFont(family, points, bold).font;
}

// Which font of the list (0: the main one) draws each character; remembered per character.
class Coverage {
public:
    int familyFor(char32_t character, const Fonts& fonts) {
        auto& known = known_[fonts.regularFamily];
        if (const auto found = known.find(character); found != known.end())
            return found->second;
        int chosen = 0;
        if (!covers(fonts.regularFamily, character)) {
            for (qsizetype i = 0; i < fonts.fallbackFamilies.size(); ++i) {
                if (covers(fonts.fallbackFamilies[i], character)) {
                    chosen = static_cast<int>(i) + 1;
                    break;
                }
            }
        }
        known.emplace(character, chosen);
        return chosen;
    }

    QMutex mutex;

private:
    // Asked of the family's own font file: a QFont of a family that lacks a script would answer
    // for whatever font Qt puts in its place. Font files are opened per thread, as Qt's fonts are.
    static bool covers(const QString& family, char32_t character) {
        thread_local std::map<QString, QRawFont> opened;
        auto raw = opened.find(family);
        if (raw == opened.end())
            raw = opened.emplace(family, QRawFont::fromFont(fontOf(family, 10, false))).first;
        return raw->second.familyName() == family && raw->second.supportsCharacter(character);
    }

    std::map<QString, std::unordered_map<char32_t, int>> known_;
};

Coverage& coverage() {
    static Coverage instance;
    return instance;
}

// Runs of characters the main font lacks, each set in the first Noto family that has them.
QList<QTextLayout::FormatRange> fallbackRanges(const QString& text, const Fonts& fonts, double points,
                                               bool bold) {
    QList<QTextLayout::FormatRange> ranges;
    Coverage& cover = coverage();
    QMutexLocker lock(&cover.mutex);
    int runFamily = 0;
    qsizetype runStart = 0;
    auto close = [&](qsizetype end) {
        if (runFamily == 0 || end <= runStart)
            return;
        QTextCharFormat format;
        format.setFont(fontOf(fonts.fallbackFamilies[runFamily - 1], points, bold),
                       QTextCharFormat::FontPropertiesAll);
        ranges.append({static_cast<int>(runStart), static_cast<int>(end - runStart), format});
    };
    for (qsizetype i = 0; i < text.size();) {
        char32_t character = text[i].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        // Latin, up to the combining accents, is all in Noto Sans.
        const int family = character < 0x370 ? 0 : cover.familyFor(character, fonts);
        if (family != runFamily) {
            close(i);
            runFamily = family;
            runStart = i;
        }
        i += length;
    }
    close(text.size());
    return ranges;
}

} // namespace

QFont Fonts::font(double points, bool bold) const {
    return madeFont(*this, points, bold).font;
}

std::shared_ptr<const LaidText> Fonts::layOut(const QString& content, double points, bool bold,
                                              double width) const {
    if (laidTexts)
        return laidTexts->at(content, *this, points, bold, width);
    return std::make_shared<const LaidText>(content, *this, points, bold, width);
}

std::shared_ptr<const LaidText> LaidTexts::at(const QString& content, const Fonts& fonts, double points,
                                              bool bold, double width) {
    std::shared_ptr<const LaidText>& laid = laid_[Key{content, points, bold, width}];
    if (!laid)
        laid = std::make_shared<const LaidText>(content, fonts, points, bold, width);
    return laid;
}

size_t LaidTexts::KeyHash::operator()(const Key& key) const {
    return qHashMulti(0, key.content, key.points, key.bold, key.width);
}

QStringList notoFallbackFamilies() {
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        if (family.startsWith(u"Noto "_s) && family != u"Noto Sans"_s && family != u"Noto Color Emoji"_s)
            families << family;
    // Sans before the other styles; simplified Chinese first among the CJK variants.
    auto rank = [](const QString& family) {
        return std::pair{!family.startsWith(u"Noto Sans"_s), family != u"Noto Sans CJK SC"_s};
    };
    std::sort(families.begin(), families.end(), [&](const QString& a, const QString& b) {
        return std::pair{rank(a), a} < std::pair{rank(b), b};
    });
    return families;
}

double lineHeight(double points) {
    return 1.2 * qRound(points);
}

LaidText::LaidText(const QString& content, const Fonts& fonts, double points, bool bold, double width)
    : points_(points) {
    const MadeFont& made = madeFont(fonts, points, bold);
    const QFont& font = made.font;
    baseline_ = (lineHeight(points) - made.ascent - made.descent) / 2 + made.ascent;
    if (content.isEmpty())
        return;
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(width == unbounded ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList paragraphs = content.split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString paragraph =
            paragraphs[p].endsWith(QLatin1Char('\r')) ? paragraphs[p].chopped(1) : paragraphs[p];
        if (paragraph.isEmpty()) {
            lines_.push_back({static_cast<int>(p), -1});
            paragraphs_.push_back(nullptr);
            continue;
        }
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        layout->setTextOption(option);
        layout->setCacheEnabled(true); // drawing then reuses the shaping done for the layout
        layout->setFormats(fallbackRanges(paragraph, fonts, points, bold));
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width == unbounded ? 1e6 : width);
            lines_.push_back({static_cast<int>(p), line.lineNumber()});
            width_ = std::max(width_, line.naturalTextWidth());
        }
        layout->endLayout();
        paragraphs_.push_back(std::move(layout));
    }
}

void LaidText::draw(QPainter& painter, QPointF topLeft, double boxWidth, Qt::Alignment alignment, int from,
                    int to) const {
    const double step = lineHeight(points_);
    for (int i = from; i < to; ++i) {
        const Line& ref = lines_[static_cast<size_t>(i)];
        if (ref.index < 0)
            continue;
        const QTextLine line = paragraphs_[static_cast<size_t>(ref.paragraph)]->lineAt(ref.index);
        double x = topLeft.x();
        if (alignment & Qt::AlignHCenter)
            x += (boxWidth - line.naturalTextWidth()) / 2;
        else if (alignment & Qt::AlignRight)
            x += boxWidth - line.naturalTextWidth();
        const double baseline = topLeft.y() + (i - from) * step + baseline_;
        line.draw(&painter, QPointF(x - line.x(), baseline - line.y() - line.ascent()));
    }
}

double LaidText::longestWord() const {
    double widest = 0;
    for (const std::unique_ptr<QTextLayout>& layout : paragraphs_) {
        if (!layout)
            continue;
        const QString& text = layout->text();
        for (int l = 0; l < layout->lineCount(); ++l) {
            const QTextLine line = layout->lineAt(l);
            int start = line.textStart();
            const int end = line.textStart() + line.textLength();
            for (int i = start; i <= end; ++i) {
                if (i < end && !text[i].isSpace())
                    continue;
                if (i > start)
                    widest = std::max(widest, std::abs(line.cursorToX(i) - line.cursorToX(start)));
                start = i + 1;
            }
        }
    }
    return widest;
}

} // namespace deduvere::pdf
