#pragma once

#include "forms/frame.h"
#include "platform/core/Timer.h"

// The main menu: five painted entries, exit and minimise.
class Tmainf : public TSkinnedForm {
 public:
  Tmainf();

  platform::TTimer* Timer1;
  platform::TLabel* Label4;
  platform::TLabel* Label5;
  platform::TLabel* Label6;
  platform::TLabel* Label7;
  platform::TLabel* Label8;
  platform::TLabel* Label9;
  platform::TLabel* Label10;
  platform::TLabel* Label11;

  void FormShow(platform::TObject* Sender);
  void FormClose(platform::TObject* Sender, platform::TCloseAction& Action);
  void Timer1Timer(platform::TObject* Sender);
  void mybutton(platform::TObject* Sender);
  void ennnnn(platform::TObject* Sender);
  void Button3Click(platform::TObject* Sender);
  void Button6Click(platform::TObject* Sender);
  void Button5Click(platform::TObject* Sender);
  void Label9Click(platform::TObject* Sender);
  void Label10Click(platform::TObject* Sender);
  void Label4MouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
  void Label4MouseLeave(platform::TObject* Sender);

 private:
  // Extracts an information page, navigates the page window to it, shows it modally and
  // deletes the page file however the window was closed.
  void ShowPage(const QString& resource, const QString& file);
};

extern Tmainf* mainf;
