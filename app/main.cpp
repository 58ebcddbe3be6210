#include "forms/main.h"

#include "forms/book.h"
#include "forms/html.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/work.h"
#include "platform/core/Application.h"

int main() {
  platform::Application->Initialize();
  platform::Application->SetTitle(QStringLiteral("Quillmere"));
  platform::Application->CreateForm(splashf);
  platform::Application->CreateForm(Form1);
  platform::Application->CreateForm(bookf);
  platform::Application->CreateForm(htmlf);
  platform::Application->CreateForm(mainf);
  platform::Application->CreateForm(searchf);
  return platform::Application->Run();
}
