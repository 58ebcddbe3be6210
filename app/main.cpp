#include "forms/main.h"

#include "content/BookId.h"
#include "forms/book.h"
#include "forms/html.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/work.h"
#include "platform/core/Application.h"
#include "platform/system/RuntimeDir.h"
#include "platform/system/SingleInstance.h"

int main() {
  // One running copy per user and book: a second start brings the first to the front and ends
  // before it makes a window or touches a temporary file.
  platform::TSingleInstance instance(platform::UserRuntimeDir(), content::BookId());
  if (!instance.First()) return 0;
  platform::Application->Initialize();
  instance.Listen(
      [] { platform::Application->Dispatch([] { platform::Application->BringToFront(); }); });
  platform::Application->SetTitle(QStringLiteral("Quillmere"));
  platform::Application->CreateForm(splashf);
  platform::Application->CreateForm(Form1);
  platform::Application->CreateForm(bookf);
  platform::Application->CreateForm(htmlf);
  platform::Application->CreateForm(mainf);
  platform::Application->CreateForm(searchf);
  return platform::Application->Run();
}
