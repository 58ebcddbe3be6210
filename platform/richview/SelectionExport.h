#pragma once

#include <QString>

#include "platform/richtext/TextModel.h"

namespace platform {

// A stretch of a model as the clipboard takes it: in logical order, paragraph ends as line
// breaks.
class SelectionExport {
 public:
  static QString PlainText(const TextModel& model, int start, int length);
  // HTML with the runs' faces (as shown), sizes, weights and colours and each paragraph's
  // direction and alignment.
  static QString Html(const TextModel& model, int start, int length);
};

}  // namespace platform
