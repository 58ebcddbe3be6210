#pragma once

#include <memory>

#include "platform/core/Control.h"

namespace platform {

class HotSpotWidget;

// A caption-less, transparent label: the picture beneath shows through (it paints only the mark
// of the keyboard focus and of the pointer over it), and it has no cursor of its own, so the
// form's cursor shows over it.
class TLabel : public TControl {
 public:
  TLabel(TForm* owner, const QString& name);
  ~TLabel() override;
  QWidget* Widget() const override;
  bool IsWindowed() const override { return false; }
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  void Click() override;

  TNotifyEvent OnClick;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseLeave;

 private:
  std::unique_ptr<HotSpotWidget> widget_;
};

}  // namespace platform
