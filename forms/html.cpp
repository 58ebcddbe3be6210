/*
 * Lays out the information page window and wires its hot spots. The constructor runs the setup
 * once, while FormShow sizes the window and reloads the skin at each showing. The caller navigates
 * WebBrowser1 first and then shows the window, as Tmainf::ShowPage does; Label1, Label3 and Escape
 * all end in Close, which gives control back to it.
 */
#include "forms/html.h"

#include "platform/core/Application.h"

using namespace platform;

Thtmlf* htmlf = nullptr;

Thtmlf::Thtmlf() : TSkinnedForm(QStringLiteral("htmlf")) {
  SetClientSize(792, 566);
  SetColor(clBlack);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetBiDiMode(TBiDiMode::bdRightToLeft);
  Image1 = new TImage(this, QStringLiteral("Image1"));
  Image1->SetAlign(TAlign::alClient);
  WebBrowser1 = new TWebBrowser(this, QStringLiteral("WebBrowser1"));
  WebBrowser1->SetBounds(47, 66, 706, 481);
  WebBrowser1->SetTabOrder(0);
  const auto move = Bind(this, &Thtmlf::Label1MouseMove);
  const auto leave = Bind(this, &Thtmlf::Label1MouseLeave);
  Label1 = HotSpot(QStringLiteral("Label1"), {761, 4, 33, 29}, Bind(this, &Thtmlf::Label1Click),
                   move, leave);
  Label2 = HotSpot(QStringLiteral("Label2"), {727, 4, 33, 28}, Bind(this, &Thtmlf::Label2Click),
                   move, leave);
  Label3 = HotSpot(QStringLiteral("Label3"), {700, 565, 57, 28}, Bind(this, &Thtmlf::Label1Click),
                   move, leave);
  // What the painted buttons say, for screen readers.
  Label1->SetAccessible(QStringLiteral("إغلاق"), QStringLiteral("يغلق الصفحة"));
  Label2->SetAccessible(QStringLiteral("تصغير"), QStringLiteral("يصغّر نوافذ البرنامج كلها"));
  Label3->SetAccessible(QStringLiteral("رجوع"), QStringLiteral("يغلق الصفحة ويعود إلى القائمة"));
  WebBrowser1->SetAccessible(QStringLiteral("الصفحة"), QStringLiteral("نص صفحة المعلومات"));
  SetAccessibleName(QStringLiteral("صفحة المعلومات"));
  CloseOnEscape(Label1);
  OnShow = Bind(this, &Thtmlf::FormShow);
}

void Thtmlf::FormShow(TObject*) {
  // The hot spots need this size, not the constructor's 792 by 566: Label3 spans 565 to 593 down
  // and Label1 reaches 761 + 33 = 794 across.
  SetWidth(800);
  SetHeight(600);
  // The page has the keyboard, as it is the one control the window is for: its arrows scroll.
  WebBrowser1->SetFocus();
  // Comes last because a failed load propagates: the size and the focus are set by then.
  LoadSkin(5);
}

void Thtmlf::Label1Click(TObject*) { Close(); }

void Thtmlf::Label2Click(TObject*) { Application->Minimize(); }

void Thtmlf::Label1MouseMove(TObject*, TShiftState, int, int) { HandCursor(); }

void Thtmlf::Label1MouseLeave(TObject*) { DefaultCursor(); }
