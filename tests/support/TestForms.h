#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Form.h"
#include "tests/support/Desktop.h"

namespace testforms {

// A frameless, centred form of a plain colour, like the program's windows without their skin.
class PlainForm : public platform::TForm {
 public:
  PlainForm();
};

// Creates a form through the application object, so that modal showing counts it among the
// program's windows. A form that is never shown becomes the main form first, so that closing a
// test's form never ends the program.
template <class F = PlainForm>
F* NewForm() {
  if (!platform::Application->MainForm()) {
    PlainForm* main = nullptr;
    platform::Application->CreateForm(main);
  }
  F* form = nullptr;
  platform::Application->CreateForm(form);
  return form;
}

desktop::WindowId WindowOf(const platform::TForm* form);
// Whether a window is one of the program's forms.
bool Ours(desktop::WindowId window);
// The program's managed windows, bottom first.
std::vector<desktop::WindowId> OurStacking();
// The taskbar entries that belong to the program.
std::vector<desktop::WindowId> OurTaskbarEntries();
// Whether the window manager holds the form's window hidden (minimised).
bool Hidden(const platform::TForm* form);
// Waits until the window manager manages the form's window and the toolkit has it on screen.
bool WaitMapped(const platform::TForm* form);
// Waits until the window manager holds the form's window active.
bool WaitActive(const platform::TForm* form);
// Runs the body inside the nested loop of ShowModal once the window is on screen and returns
// ShowModal's result. The body, or a handler it leads to, closes the window; the loop runs the
// close handler once the body has returned.
platform::TModalResult RunModal(platform::TForm* form, const std::function<void()>& body);
// Runs the body once the form is modal and on screen, inside its own modal loop, however deep
// the handler that opens it is nested.
void WhenModal(platform::TForm* form, const std::function<void()>& body);
// The device pixels of the screen that show a control's rectangle: those whose centres lie in
// it, as the painter samples them.
QRect DevicePixels(const platform::TControl* control);
// Clicks the centre of a control through the X server.
void ClickControl(const platform::TControl* control);
// Hides every form a test left shown and brings back the state between tests.
void HideAll();

}  // namespace testforms
