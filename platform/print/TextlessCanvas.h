#pragma once

#include <QPaintDevice>
#include <QPainter>
#include <memory>

namespace platform {

// A device whose painting goes to another painter, text left out: the document's own drawing
// (backgrounds, table borders, pictures, underlines) on a printed page whose text is set by
// the printer itself. It has the metrics of the device it stands for.
class TextlessCanvas : public QPaintDevice {
 public:
  TextlessCanvas(QPainter& target, const QPaintDevice& metrics);
  ~TextlessCanvas() override;

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  class Engine;
  const QPaintDevice& metrics_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace platform
