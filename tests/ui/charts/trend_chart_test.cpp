#include "support/paint_recorder.h"
#include "ui/charts/trend_chart.h"
#include "ui/theme/color_scheme.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// The segments drawn in a colour below the legend: the lines of one series.
std::vector<QLineF> segmentsIn(const Drawing& drawing, const QColor& color) {
    std::vector<QLineF> segments;
    for (size_t i = 0; i < drawing.lines.size(); ++i)
        if (drawing.linePens[i].color() == color && drawing.lines[i].p1().y() > 30)
            segments.push_back(drawing.lines[i]);
    return segments;
}

TEST(TrendChartTest, LinesJoinOnlyNeighbouringValuesOnTheOneToFiveScale) {
    const ColorScheme scheme = ColorScheme::fromSeed(seedColor, ThemeMode::Light);
    const QStringList dates{QStringLiteral("01/01/2025"), QStringLiteral("01/02/2025"),
                            QStringLiteral("01/03/2025"), QStringLiteral("01/04/2025")};
    const std::vector<TrendSeries> series{
        {QStringLiteral("Fondamentali"), {1.0, std::nullopt, 3.0, 5.0}},
        {QStringLiteral("Esecuzione"), {2.0, 2.5, 2.5, 2.0}},
        {QStringLiteral("Mentale"), {std::nullopt, 4.0, std::nullopt, std::nullopt}},
    };
    Recorder recorder;
    QPainter painter(&recorder);
    paintTrend(painter, QSizeF(360, 360), dates, series, scheme);
    painter.end();

    // A gap breaks the line: one segment for the first series, three for the second, none for the third.
    const std::vector<QLineF> first = segmentsIn(recorder.drawing, scheme.primary);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(segmentsIn(recorder.drawing, scheme.tertiary).size(), 3u);
    EXPECT_TRUE(segmentsIn(recorder.drawing, scheme.onSurface).empty());
    // 3 at the middle of the plot, 5 at its top (40), 1 at its bottom (360 - 36).
    EXPECT_NEAR(first[0].p1().y(), (40 + 324) / 2.0, 0.01);
    EXPECT_NEAR(first[0].p2().y(), 40, 0.01);
    EXPECT_LT(first[0].p1().x(), first[0].p2().x());
    // Every date is written once, below the plot, and the legend names each series.
    for (const QString& text : dates + QStringList{QStringLiteral("Fondamentali"),
                                                   QStringLiteral("Esecuzione"), QStringLiteral("Mentale")}) {
        const auto count = std::count_if(recorder.drawing.texts.begin(), recorder.drawing.texts.end(),
                                         [&](const Drawing::Text& drawn) { return drawn.text == text; });
        EXPECT_EQ(count, 1) << text.toStdString();
    }
}

} // namespace
