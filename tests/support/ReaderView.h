#pragma once

#include "platform/controls/RichEdit.h"
#include "platform/core/Form.h"

namespace testing_support {

// A rich text view on form at the reader's place and with its settings, the form at the
// reader's size.
inline platform::TRichEdit* AddReaderView(platform::TForm& form) {
  form.SetClientSize(800, 600);
  auto* view = new platform::TRichEdit(&form, QStringLiteral("RichEdit1"));
  view->SetBounds(45, 243, 711, 308);
  view->SetBiDiMode(platform::TBiDiMode::bdRightToLeft);
  view->SetFlat(true);
  view->SetScrollBars(platform::TScrollStyle::ssVertical);
  return view;
}

}  // namespace testing_support
