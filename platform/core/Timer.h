#pragma once

#include <QTimer>
#include <memory>

#include "platform/core/Events.h"

namespace platform {

class TForm;

// A periodic window timer: ticks every Interval milliseconds while enabled, through whichever
// event loop is running. Enabling starts a new interval; setting the value it has does nothing.
class TTimer : public TObject {
 public:
  TTimer(TForm* owner, int interval_ms);
  ~TTimer() override;

  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  void SetInterval(int interval_ms);
  int Interval() const { return interval_; }

  TNotifyEvent OnTimer;

 private:
  void Tick();

  std::unique_ptr<QTimer> timer_;
  int interval_;
  bool enabled_ = false;
};

}  // namespace platform
