#pragma once

#include "platform/core/MessageBox.h"

// A tool has no one to click a message box away: boxes go to the standard error instead.
class StderrSink : public platform::MessageSink {
 public:
  void Show(platform::MessageKind kind, const QString& caption, const QString& text) override;
};
