/*
 * Records what a QPainter draws instead of rasterizing it, so tests can check shapes, pens and
 * texts. Recorder is the paint device and owns an Engine that writes every polygon, line, ellipse
 * and text item into the public Drawing. The engine tracks the pen and brush from each state
 * update, so a shape carries the pen and brush in force when it was drawn. Pixmaps are accepted
 * and dropped.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygonF>
#include <memory>
#include <vector>

namespace deduvere::test {

// A paint device that records what is drawn on it instead of drawing.
struct Drawing {
    struct Text {
        QString text;
        QPointF position; // left end of the baseline
    };
    std::vector<QPolygonF> polygons;
    // Parallel to polygons: entry i of polygonPens and of polygonBrushes belongs to polygon i.
    std::vector<QPen> polygonPens; // the pen of each polygon
    std::vector<Qt::BrushStyle> polygonBrushes;
    std::vector<QLineF> lines;
    std::vector<QPen> linePens;
    std::vector<QRectF> ellipses;
    std::vector<Text> texts;
};

class Recorder : public QPaintDevice {
public:
    Drawing drawing;

    QPaintEngine* paintEngine() const override { return engine_.get(); }
    // A painter on this device sees a 360 by 360 pixel surface at 96 dpi and 32 bits of depth.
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
            // Every other metric, the device pixel ratio among them, reads 1.
            return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claims every paint-engine feature, so QPainter does not emulate any of them through
        // other calls.
        explicit Engine(Recorder& recorder)
            : QPaintEngine(AllFeatures)
            , recorder_(recorder) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Only the parts marked dirty change; the last pen and brush style are kept until the
        // painter changes them.
        void updateState(const QPaintEngineState& changed) override {
            if (changed.state() & DirtyPen)
                pen_ = changed.pen();
            if (changed.state() & DirtyBrush)
                brush_ = changed.brush().style();
        }
        // Pixmaps are accepted and not recorded.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        Type type() const override { return User; }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
            // Copies the count points into a new polygon, then stores the current pen and brush
            // beside it so the three vectors stay the same length.
            recorder_.drawing.polygons.emplace_back(QList<QPointF>(points, points + count));
            recorder_.drawing.polygonPens.push_back(pen_);
            recorder_.drawing.polygonBrushes.push_back(brush_);
        }
        void drawLines(const QLineF* lines, int count) override {
            // One pen per line: a call with 3 lines appends 3 copies of pen_, keeping lines and
            // linePens index for index.
            recorder_.drawing.lines.insert(recorder_.drawing.lines.end(), lines, lines + count);
            recorder_.drawing.linePens.insert(recorder_.drawing.linePens.end(), static_cast<size_t>(count),
                                              pen_);
        }
        // Only the bounding rectangle is kept; no pen or brush is recorded for ellipses.
        void drawEllipse(const QRectF& rect) override { recorder_.drawing.ellipses.push_back(rect); }
        void drawTextItem(const QPointF& position, const QTextItem& item) override {
            recorder_.drawing.texts.push_back({item.text(), position});
        }

    private:
        Recorder& recorder_;
        QPen pen_;
        // NoBrush until the painter sets a brush.
        Qt::BrushStyle brush_ = Qt::NoBrush;
    };
    // Built with a reference to this device and owned by it, so the engine and the Drawing it
    // fills live and die together.
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>(*this);
};

} // namespace deduvere::test
