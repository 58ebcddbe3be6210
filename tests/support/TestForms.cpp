/*
 * Gives window tests a plain form, waits that check Qt and the window manager together, and ways
 * to drive modal windows. The window lists are filtered down to the forms registered with
 * Application, so other programs on the desktop do not disturb a test. Modal bodies are started
 * from timers, because ShowModal does not return until the window closes. HideAll puts the shared
 * forms back to a neutral state between uses.
 */
#include "tests/support/TestForms.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

using namespace platform;

namespace testforms {

namespace {
int g_forms = 0;
}

// The running counter gives each form a name of its own: form1, form2 and so on.
PlainForm::PlainForm() : TForm(QStringLiteral("form%1").arg(++g_forms)) {
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetPosition(TPosition::poScreenCenter);
  SetClientSize(300, 200);
  SetColor(0x308030);
}

desktop::WindowId WindowOf(const TForm* form) {
  return static_cast<desktop::WindowId>(form->Widget()->winId());
}

bool Ours(desktop::WindowId window) {
  for (const auto& form : platform::Application->Forms())
    if (WindowOf(form.get()) == window) return true;
  return false;
}

namespace {

std::vector<desktop::WindowId> OursAmong(const std::vector<desktop::WindowId>& windows) {
  std::vector<desktop::WindowId> ours;
  for (desktop::WindowId window : windows)
    if (Ours(window)) ours.push_back(window);
  return ours;
}

}  // namespace

std::vector<desktop::WindowId> OurStacking() { return OursAmong(desktop::ClientStacking()); }

std::vector<desktop::WindowId> OurTaskbarEntries() { return OursAmong(desktop::TaskbarEntries()); }

// Asks for the state the window manager has set, not for Qt's own idea of visibility.
bool Hidden(const TForm* form) {
  return desktop::NetWmState(WindowOf(form)).contains("_NET_WM_STATE_HIDDEN");
}

// Waits for both sides: Qt must have an exposed window and the window manager must list it as a
// client. Either can happen first.
bool WaitMapped(const TForm* form) {
  return desktop::WaitUntil([form] {
    const QWindow* handle = form->Widget()->windowHandle();
    const auto clients = desktop::ClientList();
    return handle && handle->isExposed() &&
           std::find(clients.begin(), clients.end(), WindowOf(form)) != clients.end();
  });
}

// The window manager may name the window active before Qt has handled the focus change, so both
// must agree.
bool WaitActive(const TForm* form) {
  return desktop::WaitUntil([form] {
    return desktop::ActiveWindow() == WindowOf(form) && form->Widget()->isActiveWindow();
  });
}

// Queues the body before ShowModal blocks, so that it runs inside the modal loop. The body is
// expected to close the form, which lets ShowModal return its result.
TModalResult RunModal(TForm* form, const std::function<void()>& body) {
  static unsigned runs = 0;
  const unsigned run = ++runs;
  static unsigned current = 0;
  QTimer::singleShot(0, [form, body, run] {
    current = run;
    WaitMapped(form);
    body();
    // A body that forgot to close the window must not leave the test waiting for ever.
    QTimer::singleShot(15000, [form, run] {
      // The timer of a finished run may fire during a later run of the same form; the run number
      // keeps it from closing that one.
      if (current != run || !form->Modal()) return;
      ADD_FAILURE() << "the modal window was still open";
      form->Close();
    });
  });
  return form->ShowModal();
}

// For a modal form that something else opens later: returns at once and polls every 20 ms until
// the form is modal and exposed. The form must live until then.
void WhenModal(TForm* form, const std::function<void()>& body) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [form, body, poll] {
    const QWindow* handle = form->Widget()->windowHandle();
    if (!form->Modal() || !handle || !handle->isExposed()) return;
    // Stopped before the body runs, since the body may process events and the timer would
    // otherwise start it again.
    poll->stop();
    poll->deleteLater();
    WaitMapped(form);
    body();
  });
  poll->start();
}

QRect DevicePixels(const TControl* control) {
  const QWidget* widget = control->Widget();
  const QWidget* window = widget->window();
  const QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
  // The window must already have its native handle, as it is used here without a check.
  const qreal ratio = window->windowHandle()->devicePixelRatio();
  const QPoint origin =
      desktop::ScreenRect(static_cast<desktop::WindowId>(window->winId())).topLeft();
  // Finds the first device pixel whose centre lies at or beyond a logical edge. At ratio 1.5, a
  // control over logical columns 1 and 2 starts at ceil(1.0) = 1 and ends at ceil(4.0) - 1 = 3;
  // its neighbour starts at 4, so the two neither overlap nor leave a gap.
  auto first = [&](int logical) { return static_cast<int>(std::ceil(logical * ratio - 0.5)); };
  return QRect(origin + QPoint(first(r.left()), first(r.top())),
               origin + QPoint(first(r.right() + 1) - 1, first(r.bottom() + 1) - 1));
}

void ClickControl(const TControl* control) {
  desktop::ClickAt(desktop::DevicePoint(control->Widget(), control->Widget()->rect().center()));
}

void HideAll() {
  for (const auto& form : Application->Forms()) {
    // A modal form is closed first, so that its ShowModal call can end, before the form is hidden.
    if (form->Modal()) form->Close();
    form->Hide();
    form->SetEnabled(true);
    form->SetCursor(crDefault);
  }
  // Hiding takes effect only through later events, so this waits until no form is exposed.
  desktop::WaitUntil([] {
    for (const auto& form : Application->Forms())
      if (form->Widget()->windowHandle() && form->Widget()->windowHandle()->isExposed())
        return false;
    return true;
  });
}

}  // namespace testforms
