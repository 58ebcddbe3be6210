/*
 * Lets a QPainter opened on the canvas draw through to another painter, with text dropped on the
 * way. Qt fetches the engine from paintEngine() and reports changes of painter state to
 * updateState(), which stores them; each drawing call then has Begin() lay the stored state over
 * the target, draws, and restores the target. Both the target painter and the device that supplies
 * the metrics are held by reference, so they must outlive the canvas.
 */
#include "platform/print/TextlessCanvas.h"

#include <QPaintEngine>
#include <QPainterPath>

namespace platform {

// Each drawing call is passed on under the painter's state of the moment: its transformation on
// top of the target's own, its pen, brush, opacity and clip.
class TextlessCanvas::Engine : public QPaintEngine {
 public:
  // With PrimitiveTransform claimed, the painter hands shapes over in logical coordinates. Without
  // it, it would map them itself and Begin() would transform them a second time.
  explicit Engine(QPainter& target)
      : QPaintEngine(PrimitiveTransform | PixmapTransform | PainterPaths | Antialiasing |
                     ConstantOpacity | AlphaBlend | BrushStroke | PatternBrush |
                     LinearGradientFill | RadialGradientFill | ConicalGradientFill),
        target_(target) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  // Only the flagged parts are fresh; the rest keep the values of earlier calls.
  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform) transform_ = state.transform();
    if (flags & DirtyPen) pen_ = state.pen();
    if (flags & DirtyBrush) brush_ = state.brush();
    if (flags & DirtyOpacity) opacity_ = state.opacity();
    if (flags & DirtyHints) hints_ = state.renderHints();
    // A clip comes in the coordinates of the transformation it was set under, which is the
    // current one when the painter passes it on.
    const auto clip = [&](const QPainterPath& logical) {
      // Mapped at once, so that later transformations leave the clip where it was: a 10 by 10
      // square at the origin, set under a move by (100, 50), is kept as (100, 50) to (110, 60).
      const QPainterPath path = state.transform().map(logical);
      if (state.clipOperation() == Qt::NoClip) {
        clipping_ = false;
      } else if (state.clipOperation() == Qt::IntersectClip && clipping_) {
        // Without a clip in force there is nothing to intersect with, and the new path becomes the
        // clip.
        clip_ = clip_.intersected(path);
      } else {
        clip_ = path;
        clipping_ = true;
      }
    };
    if (flags & DirtyClipPath) clip(state.clipPath());
    if (flags & DirtyClipRegion) {
      QPainterPath path;
      path.addRegion(state.clipRegion());
      clip(path);
    }
    if (flags & DirtyClipEnabled) clipping_ = clipping_ && state.isClipEnabled();
  }

  void drawPath(const QPainterPath& path) override {
    Begin();
    target_.drawPath(path);
    target_.restore();
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    Begin();
    // A polyline stays open and unfilled. Convex polygons take the odd-even rule, which fills them
    // just as winding would.
    if (mode == PolylineMode)
      target_.drawPolyline(points, count);
    else
      target_.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    target_.restore();
  }
  void drawRects(const QRectF* rects, int count) override {
    Begin();
    target_.drawRects(rects, count);
    target_.restore();
  }
  void drawLines(const QLineF* lines, int count) override {
    Begin();
    target_.drawLines(lines, count);
    target_.restore();
  }
  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
    Begin();
    target_.drawPixmap(r, pixmap, source);
    target_.restore();
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                 Qt::ImageConversionFlags flags) override {
    Begin();
    target_.drawImage(r, image, source, flags);
    target_.restore();
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override {
    Begin();
    target_.drawTiledPixmap(r, pixmap, offset);
    target_.restore();
  }
  // The text is the printer's own to set.
  void drawTextItem(const QPointF&, const QTextItem&) override {}

 private:
  // Saves the target's state, so every caller must end with restore(); otherwise transformation
  // and opacity would pile up from call to call.
  void Begin() {
    target_.save();
    // The clip is in this device's coordinates, as the transformation maps them.
    if (clipping_) target_.setClipPath(clip_, Qt::IntersectClip);
    // Combined, not replaced: under a target moved by 200, a painter scaling by 2 takes x = 10 to
    // 20, then to 220.
    target_.setTransform(transform_, true);
    target_.setPen(pen_);
    target_.setBrush(brush_);
    // Opacities multiply: 0.5 on a target at 0.5 draws at 0.25.
    target_.setOpacity(target_.opacity() * opacity_);
    // This only switches hints on; those the target already has stay on.
    target_.setRenderHints(hints_);
  }

  QPainter& target_;
  QTransform transform_;
  QPen pen_;
  QBrush brush_;
  qreal opacity_ = 1;
  QPainter::RenderHints hints_;
  bool clipping_ = false;
  QPainterPath clip_;
};

TextlessCanvas::TextlessCanvas(QPainter& target, const QPaintDevice& metrics)
    : metrics_(metrics), engine_(std::make_unique<Engine>(target)) {}

// Defined here because the unique_ptr needs the complete Engine to delete it.
TextlessCanvas::~TextlessCanvas() = default;

QPaintEngine* TextlessCanvas::paintEngine() const { return engine_.get(); }

int TextlessCanvas::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth:
      return metrics_.width();
    case PdmHeight:
      return metrics_.height();
    case PdmWidthMM:
      return metrics_.widthMM();
    case PdmHeightMM:
      return metrics_.heightMM();
    case PdmNumColors:
      return metrics_.colorCount();
    case PdmDepth:
      return metrics_.depth();
    case PdmDpiX:
      return metrics_.logicalDpiX();
    case PdmDpiY:
      return metrics_.logicalDpiY();
    case PdmPhysicalDpiX:
      return metrics_.physicalDpiX();
    case PdmPhysicalDpiY:
      return metrics_.physicalDpiY();
    case PdmDevicePixelRatio:
      return 1;
    // Qt's fixed-point form of the ratio, which agrees with the 1 above.
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
  }
  return 0;
}

}  // namespace platform
