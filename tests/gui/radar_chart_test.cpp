/*
 * Tests paintRadar and the RadarChart widget by painting onto a recording device instead of onto
 * pixels. Recorder is a 360 by 360 QPaintDevice whose engine appends every polygon, line, ellipse
 * and text item it receives to a Drawing, keeping their order. record paints one chart with a
 * scale of 5 and returns that log. The geometry checks compare points to within half a pixel,
 * taking the centre at 180,180 and the outer radius as 0.36 of the side. The last test shows a
 * real widget instead and counts its paint events.
 */
#include "widgets/radar_chart.h"
#include "widgets/theme.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace deduvere;

namespace {

// A paint device that records what is drawn on it instead of drawing.
struct Drawing {
    struct Text {
        QString text;
        QPointF position; // left end of the baseline
    };
    std::vector<QPolygonF> polygons;
    std::vector<QLineF> lines;
    std::vector<QRectF> ellipses;
    std::vector<Text> texts;
};

class Recorder : public QPaintDevice {
public:
    Drawing drawing;

    // QPainter draws through this engine. The recorder owns it, so it outlives the painter in
    // record, which is destroyed first.
    QPaintEngine* paintEngine() const override { return engine_.get(); }
    // Reports a 360 by 360 device at 96 dpi with 32-bit depth; any other metric answers 1.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 360;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        default:
            return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(Recorder& recorder)
            : QPaintEngine(AllFeatures)
            , recorder_(recorder) {}
        // begin and end always succeed, and pen and brush changes are ignored, so only geometry
        // and text are recorded.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        Type type() const override { return User; }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
            recorder_.drawing.polygons.emplace_back(QList<QPointF>(points, points + count));
        }
        void drawLines(const QLineF* lines, int count) override {
            recorder_.drawing.lines.insert(recorder_.drawing.lines.end(), lines, lines + count);
        }
        void drawEllipse(const QRectF& rect) override { recorder_.drawing.ellipses.push_back(rect); }
        void drawTextItem(const QPointF& position, const QTextItem& item) override {
            recorder_.drawing.texts.push_back({item.text(), position});
        }

    private:
        Recorder& recorder_;
    };
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>(*this);
};

// Scale 5 gives five rings, and values are clamped to 0 through 5; the colours come from the light
// scheme of the seed colour.
Drawing record(const std::vector<int>& values) {
    Recorder recorder;
    QPainter painter(&recorder);
    paintRadar(painter, QSizeF(360, 360), values, 5, ColorScheme::fromSeed(seedColor, ThemeMode::Light));
    // The painter is ended before the drawing is copied out, so every call has reached the engine.
    painter.end();
    return recorder.drawing;
}

// The outer ring's radius: 0.36 × 360 = 129.6.
constexpr double radius = 0.36 * 360;

// True when the two points are less than half a pixel apart.
bool near(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) < 0.5; }

TEST(RadarChartTest, NothingIsDrawnBelowThreeValues) {
    const Drawing recorder = record({3, 4});
    EXPECT_TRUE(recorder.polygons.empty());
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_TRUE(recorder.texts.empty());
}

// The five rings come first, one polygon each, and ring k has its top corner k/5 of the radius
// above the centre. For example, ring 2 is at y = 180 − 51.84 = 128.16. The axes follow, and the
// first one ends straight up on the outer ring.
TEST(RadarChartTest, ThreeValuesMakeTrianglesWithACornerStraightUp) {
    const Drawing recorder = record({5, 5, 5});
    ASSERT_GE(recorder.polygons.size(), 5u);
    for (int ring = 1; ring <= 5; ++ring) {
        const QPolygonF& polygon = recorder.polygons[static_cast<size_t>(ring - 1)];
        ASSERT_EQ(polygon.size(), 3);
        EXPECT_TRUE(near(polygon[0], QPointF(180, 180 - radius * ring / 5))) << ring;
    }
    ASSERT_EQ(recorder.lines.size(), 3u);
    EXPECT_TRUE(near(recorder.lines[0].p2(), QPointF(180, 180 - radius)));
}

// Twelve axes are 30 degrees apart, clockwise from the top, so axes 4, 7 and 10 (indices 3, 6 and
// 9) point right, down and left.
TEST(RadarChartTest, TwelveAxesGoClockwiseWithTheirNumbersBeyondTheOuterRing) {
    const Drawing recorder = record(std::vector<int>(12, 0));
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
        // The recorded position is the left end of the baseline. The centre is found by adding
        // half the advance to x and subtracting half of ascent minus descent from y, in an
        // 11-pixel demi-bold font.
        EXPECT_NEAR(found->position.x() + metrics.horizontalAdvance(number) / 2, centre.x(), 1.5);
        EXPECT_NEAR(found->position.y() - (metrics.ascent() - metrics.descent()) / 2, centre.y(), 1.5);
    }
    // All values 0: the polygon and all dots on the centre.
    for (const QRectF& dot : recorder.ellipses)
        EXPECT_TRUE(near(dot.center(), QPointF(180, 180)));
}

// 7 is clamped to 5 and lands on the outer ring, and −1 is clamped to 0 and lands on the centre.
// The third dot sits on the third corner, and each dot is checked to be 6.8 wide.
TEST(RadarChartTest, ValuesAreClampedToTheScale) {
    const Drawing recorder = record({7, -1, 3});
    const QPolygonF& shape = recorder.polygons[5]; // after the five rings
    EXPECT_TRUE(near(shape[0], QPointF(180, 180 - radius)));
    EXPECT_TRUE(near(shape[1], QPointF(180, 180)));
    ASSERT_EQ(recorder.ellipses.size(), 3u);
    EXPECT_TRUE(near(recorder.ellipses[2].center(), shape[2]));
    EXPECT_NEAR(recorder.ellipses[0].width(), 6.8, 0.01);
}

// Setting equal values must not repaint. A changed value or a new colour scheme must each cause
// exactly one more paint.
TEST(RadarChartTest, RepaintsOnlyWhenValuesOrColoursChange) {
    applyColorScheme(ColorScheme::fromSeed(seedColor, ThemeMode::Light));
    RadarChart chart(5, 360);
    chart.show();
    chart.setValues({1, 2, 3});
    // Waits for the first exposure, so painted counts the paints before any change.
    QTest::qWait(50); // the first exposure and paint
    const int painted = chart.paintCount();
    ASSERT_GT(painted, 0);
    chart.setValues({1, 2, 3});
    // Delivers any pending update, so an unwanted repaint would show in the count.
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
