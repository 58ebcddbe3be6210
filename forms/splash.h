#pragma once

#include "forms/frame.h"
#include "platform/core/Timer.h"

// The splash picture at start and the farewell picture at the end; the main window.
class Tsplashf : public TSkinnedForm {
 public:
  Tsplashf();

  platform::TTimer* Timer1;
  platform::TTimer* Timer2;
  bool closing = false;

  void FormShow(platform::TObject* Sender);
  void Timer1Timer(platform::TObject* Sender);
  void Timer2Timer(platform::TObject* Sender);
  void Image1Click(platform::TObject* Sender);
};

extern Tsplashf* splashf;
