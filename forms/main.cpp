/*
 * Runs the main menu between the splash window's two appearances. The splash opens it modally;
 * FormShow then fills the data window's contents list, which the search window reads for its
 * titles and chapter count, so the menu has to be shown before a search. The entries open the
 * reader, the search or an information page modally over the menu. Closing it shows the splash
 * again and starts the timer that ends the application.
 */
#include "forms/main.h"

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/html.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/work.h"
#include "platform/core/Application.h"

using namespace platform;

Tmainf* mainf = nullptr;

Tmainf::Tmainf() : TSkinnedForm(QStringLiteral("mainf")) {
  SetClientSize(640, 480);
  SetColor(0x515151);
  SetFormStyle(TFormStyle::fsStayOnTop);
  // Tsplashf::Timer1Timer enables this just before its blocking ShowModal, so the tick that hides
  // the splash comes once the menu is running.
  Timer1 = new TTimer(this, 100);
  Timer1->OnTimer = Bind(this, &Tmainf::Timer1Timer);
  Image1 = new TImage(this, QStringLiteral("Image1"));
  Image1->SetBounds(0, 0, 640, 480);
  Image1->SetAutoSize(true);
  const auto move = Bind(this, &Tmainf::Label4MouseMove);
  const auto leave = Bind(this, &Tmainf::Label4MouseLeave);
  // The five entries share one left edge and size and stand 80 pixels apart, from 56 down to 376;
  // a moved entry has to stay over its painted button.
  Label4 = HotSpot(QStringLiteral("Label4"), {496, 56, 129, 49}, Bind(this, &Tmainf::mybutton),
                   move, leave);
  Label5 = HotSpot(QStringLiteral("Label5"), {496, 136, 129, 49}, Bind(this, &Tmainf::ennnnn), move,
                   leave);
  Label6 = HotSpot(QStringLiteral("Label6"), {496, 216, 129, 49}, Bind(this, &Tmainf::Button3Click),
                   move, leave);
  Label7 = HotSpot(QStringLiteral("Label7"), {496, 296, 129, 49}, Bind(this, &Tmainf::Button6Click),
                   move, leave);
  Label8 = HotSpot(QStringLiteral("Label8"), {496, 376, 129, 49}, Bind(this, &Tmainf::Button5Click),
                   move, leave);
  Label9 = HotSpot(QStringLiteral("Label9"), {604, 5, 33, 25}, Bind(this, &Tmainf::Label9Click),
                   move, leave);
  Label10 = HotSpot(QStringLiteral("Label10"), {570, 6, 33, 25}, Bind(this, &Tmainf::Label10Click),
                    move, leave);
  // Shares Label9Click with the close spot, which Escape also clicks, so the three ways out behave
  // alike.
  Label11 = HotSpot(QStringLiteral("Label11"), {553, 456, 73, 25}, Bind(this, &Tmainf::Label9Click),
                    move, leave);
  // What the painted buttons say, for screen readers.
  Label4->SetAccessible(QStringLiteral("قراءة الكتاب"),
                        QStringLiteral("يفتح نافذة القراءة بفهرس الفصول ونصوصها"));
  Label5->SetAccessible(QStringLiteral("البحث في الكتاب"),
                        QStringLiteral("يبحث عن كلمة في فصول الكتاب كلها"));
  Label6->SetAccessible(QStringLiteral("عن المؤلف"), QStringLiteral("يعرض سيرة المؤلف"));
  Label7->SetAccessible(QStringLiteral("عن المؤسسة"),
                        QStringLiteral("يعرض التعريف بالمؤسسة الناشرة"));
  Label8->SetAccessible(QStringLiteral("إصدارات المؤسسة"),
                        QStringLiteral("يعرض قائمة إصدارات المؤسسة"));
  Label9->SetAccessible(QStringLiteral("إغلاق"), QStringLiteral("يغلق البرنامج"));
  Label10->SetAccessible(QStringLiteral("تصغير"), QStringLiteral("يصغّر نوافذ البرنامج كلها"));
  Label11->SetAccessible(QStringLiteral("خروج"), QStringLiteral("يغلق البرنامج"));
  SetAccessibleName(QStringLiteral("القائمة الرئيسية"));
  CloseOnEscape(Label9);
  OnShow = Bind(this, &Tmainf::FormShow);
  OnClose = Bind(this, &Tmainf::FormClose);
}

void Tmainf::FormShow(TObject*) {
  // The keyboard starts where the mouse would: at the first entry, the book.
  Label4->SetFocus();
  LoadSkin(2);
  const QString list = content::TempFile(QStringLiteral("x.txt"));
  content::ExtractPlain(QStringLiteral("txt"), QStringLiteral("text1"), list);
  Form1->RichEdit1->Lines()->LoadFromFile(list);
  content::DeleteTempFile(list);
}

void Tmainf::FormClose(TObject*, TCloseAction&) {
  splashf->Show();
  // Set after Show, because the splash's FormShow resets it to false and would undo the value from
  // Label9Click. While it is true, a click on the picture ends the program instead of opening the
  // menu.
  splashf->closing = true;
  splashf->Timer2->SetEnabled(true);
}

void Tmainf::Timer1Timer(TObject*) {
  splashf->Hide();
  // The splash's own handler leaves its 3000 ms timer running; another tick would call ShowModal
  // on a menu already open.
  splashf->Timer1->SetEnabled(false);
  // Makes this a single tick. Left running, it would hide the farewell picture within about 100
  // ms.
  mainf->Timer1->SetEnabled(false);
}

void Tmainf::mybutton(TObject*) { bookf->ShowModal(); }

void Tmainf::ennnnn(TObject*) { searchf->ShowModal(); }

void Tmainf::Button3Click(TObject*) {
  ShowPage(QStringLiteral("first1"), content::TempFile(QStringLiteral("1.htm")));
}

void Tmainf::Button6Click(TObject*) {
  ShowPage(QStringLiteral("first2"), content::TempFile(QStringLiteral("2.htm")));
}

void Tmainf::Button5Click(TObject*) {
  ShowPage(QStringLiteral("first3"), content::TempFile(QStringLiteral("3.htm")));
}

void Tmainf::ShowPage(const QString& resource, const QString& file) {
  content::ExtractPlain(QStringLiteral("htm"), resource, file);
  // Once made, the page's file goes whichever way the handler ends: the window closed, or a
  // navigation that failed (an engine that cannot be loaded), whose box the caller shows.
  struct PageFile {
    // Refers to the caller's temporary string, which lives until ShowPage has returned, so the
    // destructor can still read it.
    const QString& path;
    ~PageFile() { content::DeleteTempFile(path); }
  } page{file};
  htmlf->WebBrowser1->Navigate(file);
  // Blocks until the page window closes, so the file stays on disk for as long as the page is on
  // view.
  htmlf->ShowModal();
}

void Tmainf::Label9Click(TObject*) {
  splashf->closing = true;
  Close();
}

void Tmainf::Label10Click(TObject*) { Application->Minimize(); }

void Tmainf::Label4MouseMove(TObject*, TShiftState, int, int) { HandCursor(); }

void Tmainf::Label4MouseLeave(TObject*) { DefaultCursor(); }
