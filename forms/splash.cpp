#include "forms/splash.h"

#include "content/Leftovers.h"
#include "forms/main.h"
#include "platform/core/Application.h"

using namespace platform;

Tsplashf* splashf = nullptr;

Tsplashf::Tsplashf() : TSkinnedForm(QStringLiteral("splashf")) {
  // The splash picture is the first thing the program shows: it is decoded while the rest of the
  // window set is made.
  DecodeSkinAhead(1);
  SetClientSize(552, 316);
  SetColor(clBlack);
  Timer1 = new TTimer(this, 3000);
  Timer1->OnTimer = Bind(this, &Tsplashf::Timer1Timer);
  Timer2 = new TTimer(this, 1500);
  Timer2->OnTimer = Bind(this, &Tsplashf::Timer2Timer);
  Image1 = new TImage(this, QStringLiteral("Image1"));
  Image1->SetBounds(0, 0, 550, 315);
  Image1->SetAutoSize(true);
  Image1->OnClick = Bind(this, &Tsplashf::Image1Click);
  OnShow = Bind(this, &Tsplashf::FormShow);
  SetAccessibleName(QStringLiteral("شاشة البداية"));
  // The keyboard's click on the picture.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
    BindKey(QKeySequence(key), Bind(this, &Tsplashf::Image1Click));
  // The splash window opens and closes the program's life. Ended by a signal or a lost display
  // instead, the program takes its temporary files with it.
  Application->OnForcedEnd = content::RemoveTempFiles;
}

void Tsplashf::FormShow(TObject*) {
  closing = false;
  // Shown again for the farewell, the splash is shown from inside the menu's close handler, with
  // the menu still up: the timer that opens the menu is not started then. Its tick would ask for
  // that menu to be shown modally again once three seconds had gone by before the farewell's own
  // timer was even started, which an error box of the skin below keeps waiting for its answer.
  if (!mainf->Visible()) Timer1->SetEnabled(true);
  LoadSkin(1);
}

void Tsplashf::Timer1Timer(TObject*) {
  mainf->Timer1->SetEnabled(true);
  mainf->ShowModal();
}

void Tsplashf::Timer2Timer(TObject*) {
  Timer2->SetEnabled(false);
  Application->Terminate();
}

void Tsplashf::Image1Click(TObject*) {
  if (closing) {
    Application->Terminate();
    return;
  }
  Timer1->SetEnabled(false);
  mainf->ShowModal();
}
