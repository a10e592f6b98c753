/*
 * Tests the radar chart in two ways. The paint tests run paintRadar on a Recorder paint device and
 * check the recorded polygons, lines, texts and ellipses against geometry worked out for a 360 by
 * 360 area centred on (180, 180). The widget tests show a RadarChart and compare its paintCount
 * before and after setter calls and scheme changes. Together they show that the widget repaints
 * only when its values, previous values or colors actually differ.
 */
#include "support/paint_recorder.h"
#include "ui/charts/radar_chart.h"
#include "ui/theme/theme.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Paints the values on a 360 square with 5 as the top of the scale and the light scheme. It ends
// the painter before returning what the recorder captured.
Drawing record(const std::vector<int>& values) {
    Recorder recorder;
    QPainter painter(&recorder);
    paintRadar(painter, QSizeF(360, 360), values, 5, ColorScheme::fromSeed(seedColor, ThemeMode::Light));
    painter.end();
    return recorder.drawing;
}

// This is the outer ring radius at this size, 129.6. Ring r of 5 lies at radius * r / 5, so ring 1
// is 25.92 from the centre.
constexpr double radius = 0.36 * 360;

// Points match within half a pixel, which absorbs floating-point rounding in the computed corners.
bool near(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) < 0.5; }

TEST(RadarChartTest, NothingIsDrawnBelowThreeValues) {
    const Drawing recorder = record({3, 4});
    EXPECT_TRUE(recorder.polygons.empty());
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_TRUE(recorder.texts.empty());
}

TEST(RadarChartTest, ThreeValuesMakeTrianglesWithACornerStraightUp) {
    const Drawing recorder = record({5, 5, 5});
    ASSERT_GE(recorder.polygons.size(), 5u);
    for (int ring = 1; ring <= 5; ++ring) {
        const QPolygonF& polygon = recorder.polygons[static_cast<size_t>(ring - 1)];
        ASSERT_EQ(polygon.size(), 3);
        // The first corner of every ring is straight above the centre, so ring 1 starts at (180,
        // 154.08).
        EXPECT_TRUE(near(polygon[0], QPointF(180, 180 - radius * ring / 5))) << ring;
    }
    // There is one axis line per value, and the first reaches the top of the outer ring.
    ASSERT_EQ(recorder.lines.size(), 3u);
    EXPECT_TRUE(near(recorder.lines[0].p2(), QPointF(180, 180 - radius)));
}

TEST(RadarChartTest, TwelveAxesGoClockwiseWithTheirNumbersBeyondTheOuterRing) {
    const Drawing recorder = record(std::vector<int>(12, 0));
    // Twelve axes are 30 degrees apart, clockwise from the top. Index 3 is at 90 degrees (right),
    // 6 at 180 (down) and 9 at 270 (left).
    ASSERT_EQ(recorder.lines.size(), 12u);
    EXPECT_TRUE(near(recorder.lines[3].p2(), QPointF(180 + radius, 180)));  // axis "4": right
    EXPECT_TRUE(near(recorder.lines[6].p2(), QPointF(180, 180 + radius)));  // axis "7": down
    EXPECT_TRUE(near(recorder.lines[9].p2(), QPointF(180 - radius, 180)));  // axis "10": left
    // The axis numbers are centred 22 beyond the outer ring.
    for (const auto& [number, centre] : {std::pair{QStringLiteral("1"), QPointF(180, 180 - radius - 22)},
                                         std::pair{QStringLiteral("4"), QPointF(180 + radius + 22, 180)},
                                         std::pair{QStringLiteral("10"), QPointF(180 - radius - 22, 180)}}) {
        const auto found = std::find_if(recorder.texts.begin(), recorder.texts.end(),
                                        [&](const Drawing::Text& text) { return text.text == number; });
        ASSERT_NE(found, recorder.texts.end()) << number.toStdString();
        QFont font;
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        const QFontMetricsF metrics(font);
        // Recorded text positions are baseline starts. The centre therefore lies half the advance
        // to the right and half of ascent minus descent above, measured here with an 11-pixel
        // demibold font and 1.5 pixels of slack.
        EXPECT_NEAR(found->position.x() + metrics.horizontalAdvance(number) / 2, centre.x(), 1.5);
        EXPECT_NEAR(found->position.y() - (metrics.ascent() - metrics.descent()) / 2, centre.y(), 1.5);
    }
    // All values 0: the polygon and all dots on the centre.
    for (const QRectF& dot : recorder.ellipses)
        EXPECT_TRUE(near(dot.center(), QPointF(180, 180)));
}

TEST(RadarChartTest, ValuesAreClampedToTheScale) {
    const Drawing recorder = record({7, -1, 3});
    // 7 is clamped to the top of the scale and reaches the outer ring. -1 is clamped to zero,
    // which is the centre.
    const QPolygonF& shape = recorder.polygons[5]; // after the five rings
    EXPECT_TRUE(near(shape[0], QPointF(180, 180 - radius)));
    EXPECT_TRUE(near(shape[1], QPointF(180, 180)));
    ASSERT_EQ(recorder.ellipses.size(), 3u);
    // Each dot is centred on its corner of the value polygon.
    EXPECT_TRUE(near(recorder.ellipses[2].center(), shape[2]));
    EXPECT_NEAR(recorder.ellipses[0].width(), 6.8, 0.01);
}

TEST(RadarChartTest, RepaintsOnlyWhenValuesOrColorsChange) {
    applyColorScheme(ColorScheme::fromSeed(seedColor, ThemeMode::Light));
    RadarChart chart(5, 360);
    chart.show();
    chart.setValues({1, 2, 3});
    // Waiting lets the shown widget get its first paint. Later checks need only processEvents to
    // deliver a queued update.
    QTest::qWait(50); // the first exposure and paint
    const int painted = chart.paintCount();
    ASSERT_GT(painted, 0);
    // Equal values must not schedule a repaint, while changed values and a new color scheme each
    // give exactly one.
    chart.setValues({1, 2, 3});
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.paintCount(), painted);
    chart.setValues({1, 2, 4});
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.paintCount(), painted + 1);
    applyColorScheme(ColorScheme::fromSeed(seedColor, ThemeMode::Dark));
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.paintCount(), painted + 2);
}

} // namespace

namespace {

TEST(RadarChartTest, PreviousValuesAreADashedUnfilledOutlineUnderTheValues) {
    const ColorScheme scheme = ColorScheme::fromSeed(seedColor, ThemeMode::Light);
    Recorder recorder;
    QPainter painter(&recorder);
    // The last argument holds the previous values, and 7 and -1 are clamped like the current ones.
    paintRadar(painter, QSizeF(360, 360), {5, 5, 5}, 5, scheme, {2, 7, -1});
    painter.end();
    const Drawing& drawing = recorder.drawing;
    ASSERT_EQ(drawing.polygons.size(), 5u + 1 + 2); // rings, the previous outline, the values filled and stroked
    const QPolygonF& previous = drawing.polygons[5];
    ASSERT_EQ(previous.size(), 3);
    EXPECT_TRUE(near(previous[0], QPointF(180, 180 - radius * 2 / 5)));
    // The second axis is 120 degrees clockwise from the top, so 7, clamped to 5, lands at (180 +
    // radius·√3/2, 180 + radius/2).
    EXPECT_TRUE(near(previous[1], QPointF(180 + radius * std::sqrt(3.0) / 2, 180 + radius / 2))); // 7: outer ring
    EXPECT_TRUE(near(previous[2], QPointF(180, 180)));    // -1 clamped to the centre
    // The previous outline is dashed in the secondary color with no fill. It is drawn before the
    // value polygons, so they lie over it.
    EXPECT_EQ(drawing.polygonPens[5].style(), Qt::DashLine);
    EXPECT_EQ(drawing.polygonPens[5].color(), scheme.secondary);
    EXPECT_EQ(drawing.polygonBrushes[5], Qt::NoBrush);
    EXPECT_TRUE(near(drawing.polygons[6][0], QPointF(180, 180 - radius))); // the values come after
    EXPECT_EQ(drawing.ellipses.size(), 3u); // dots only for the values
}

TEST(RadarChartTest, RepaintsWhenThePreviousValuesChange) {
    applyColorScheme(ColorScheme::fromSeed(seedColor, ThemeMode::Light));
    RadarChart chart(5, 360);
    chart.show();
    chart.setValues({1, 2, 3});
    QTest::qWait(50);
    const int painted = chart.paintCount();
    // Setting the same previous values again does not repaint, while clearing them with an empty
    // list does.
    chart.setPreviousValues({3, 3, 3});
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.paintCount(), painted + 1);
    chart.setPreviousValues({3, 3, 3});
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.paintCount(), painted + 1);
    chart.setPreviousValues({});
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.paintCount(), painted + 2);
}

} // namespace
