/*
 * Passes the global form pointers to CreateForm one after another, so each constructor runs while
 * only the pointers listed before its own are set.
 */
#include "forms/windowset.h"

#include "forms/book.h"
#include "forms/html.h"
#include "forms/main.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/work.h"
#include "platform/core/Application.h"

void CreateWindowSet() {
  platform::Application->CreateForm(splashf);
  platform::Application->CreateForm(Form1);
  platform::Application->CreateForm(bookf);
  platform::Application->CreateForm(htmlf);
  platform::Application->CreateForm(mainf);
  platform::Application->CreateForm(searchf);
}
