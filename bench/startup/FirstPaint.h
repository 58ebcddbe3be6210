#pragma once

#include <unistd.h>

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "bench/MonotonicClock.h"

// Prints the monotonic clock once the watched widget has painted for the first time, then ends
// the process at once.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, [] {
        std::printf("%lld\n", MonotonicNs());
        std::fflush(stdout);
        ::_exit(0);
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};
