/*
 * Keeps a QTimer in step with the enabled flag and the interval, and passes its timeouts on to
 * OnTimer.
 */
#include "platform/core/Timer.h"

#include "platform/core/Application.h"
#include "platform/core/Form.h"

namespace platform {

TTimer::TTimer(TForm* owner, int interval_ms)
    : timer_(std::make_unique<QTimer>()), interval_(interval_ms) {
  if (owner) owner->AddComponent(this);
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled)
    timer_->start(interval_);
  else
    timer_->stop();
}

void TTimer::SetInterval(int interval_ms) {
  if (interval_ms == interval_) return;
  interval_ = interval_ms;
  // Restarting drops the time already waited: changed from 1000 to 200 ms, the next tick comes 200
  // ms from now.
  if (enabled_) timer_->start(interval_);
}

void TTimer::Tick() { Fire(OnTimer, static_cast<TObject*>(this)); }

}  // namespace platform
