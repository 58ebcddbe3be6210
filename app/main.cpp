#include "content/BookId.h"
#include "forms/windowset.h"
#include "platform/core/Application.h"
#include "platform/core/DisplayPlatform.h"
#include "platform/system/RuntimeDir.h"
#include "platform/system/SingleInstance.h"

int main() {
  // An X display or nothing, whatever the desktop session: see DisplayPlatform.h.
  if (!platform::ChooseDisplayPlatform()) return 1;
  // One running copy per user and book: a second start brings the first to the front and ends
  // before it makes a window or touches a temporary file; without the lock nothing runs.
  platform::TSingleInstance instance(platform::UserRuntimeDir(), content::BookId());
  if (!instance.First()) return instance.ExitCode();
  // The windows carry the book's ID as their class and its title as their caption.
  platform::Application->SetName(content::BookId());
  platform::Application->Initialize();
  instance.Listen(
      [] { platform::Application->Dispatch([] { platform::Application->BringToFront(); }); });
  platform::Application->SetTitle(content::BookTitle());
  CreateWindowSet();
  return platform::Application->Run();
}
