#pragma once

#include "platform/controls/RichEdit.h"
#include "platform/core/Form.h"

// The data window: never shown, it holds the contents list, one chapter title per line.
class TForm1 : public platform::TForm {
 public:
  TForm1();
  platform::TRichEdit* RichEdit1;
};

extern TForm1* Form1;
