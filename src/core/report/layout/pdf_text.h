#pragma once

#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

// Text of the report: set in its fonts, laid out in lines, measured and drawn.
namespace deduvere::pdf {

class LaidText;
class LaidTexts;

// The two fonts every text is set in, and the Noto families that supply what they lack.
struct Fonts {
    QString regularFamily;
    QString boldFamily;
    QStringList fallbackFamilies;
    // While a document is laid out, its texts: a report repeats its table headers, scores and chart
    // labels, each shaped once. None outside a document.
    std::shared_ptr<LaidTexts> laidTexts;
    QFont font(double points, bool bold) const;
    // The text laid out at width, the same one for the same text in the same document.
    std::shared_ptr<const LaidText> layOut(const QString& content, double points, bool bold,
                                           double width) const;
};

// The installed Noto families other than Noto Sans, in the order they are tried.
QStringList notoFallbackFamilies();

// Lines are 1.2 em apart: enough for Noto's accents and descenders, and an empty sheet keeps to
// five pages.
double lineHeight(double points);

inline constexpr double unbounded = std::numeric_limits<double>::infinity();

// One text laid out at one width: paragraphs at each line feed, lines broken between words, and
// inside a word only when it is wider than the line. Blanks are kept as typed.
class LaidText {
public:
    LaidText(const QString& content, const Fonts& fonts, double points, bool bold, double width);

    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The widest line, trailing blanks excluded.
    double width() const { return width_; }
    // The widest run of characters without a blank.
    double longestWord() const;
    // Lines [from, to) with their first line's top at topLeft.y().
    void draw(QPainter& painter, QPointF topLeft, double boxWidth, Qt::Alignment alignment, int from,
              int to) const;

private:
    struct Line {
        int paragraph;
        int index; // -1: an empty paragraph
    };
    std::vector<std::unique_ptr<QTextLayout>> paragraphs_;
    std::vector<Line> lines_;
    double width_ = 0;
    double points_;
    double baseline_;
};

// The texts of one document, each laid out once per style and width.
class LaidTexts {
public:
    std::shared_ptr<const LaidText> at(const QString& content, const Fonts& fonts, double points, bool bold,
                                       double width);

private:
    struct Key {
        QString content;
        double points;
        bool bold;
        double width;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, std::shared_ptr<const LaidText>, KeyHash> laid_;
};

} // namespace deduvere::pdf
