#pragma once

#include "forms/frame.h"
#include "platform/controls/WebBrowser.h"

// The information page window: a browser in the middle of its skin.
class Thtmlf : public TSkinnedForm {
 public:
  Thtmlf();

  platform::TWebBrowser* WebBrowser1;
  platform::TLabel* Label1;
  platform::TLabel* Label2;
  platform::TLabel* Label3;

  void FormShow(platform::TObject* Sender);
  void Label1Click(platform::TObject* Sender);
  void Label2Click(platform::TObject* Sender);
  void Label1MouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
  void Label1MouseLeave(platform::TObject* Sender);
};

extern Thtmlf* htmlf;
