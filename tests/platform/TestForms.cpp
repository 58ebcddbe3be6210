/*
 * Supplies the platform tests with small numbered, borderless forms and with helpers that wait for
 * the window system to catch up. RunModal queues its body before it enters the modal loop, and the
 * body starts after a WaitMapped on the form. HideAll puts the application's forms back to hidden,
 * enabled and default-cursor state, so one test's leftovers don't reach the next.
 */
#include "tests/platform/TestForms.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

using namespace platform;

namespace testforms {

namespace {
int g_forms = 0;
}

PlainForm::PlainForm() : TForm(QStringLiteral("form%1").arg(++g_forms)) {
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetPosition(TPosition::poScreenCenter);
  SetClientSize(300, 200);
  SetColor(0x308030);
}

desktop::WindowId WindowOf(const TForm* form) {
  return static_cast<desktop::WindowId>(form->Widget()->winId());
}

bool WaitMapped(const TForm* form) {
  return desktop::WaitUntil([form] {
    const QWindow* handle = form->Widget()->windowHandle();
    const auto clients = desktop::ClientList();
    return handle && handle->isExposed() &&
           std::find(clients.begin(), clients.end(), WindowOf(form)) != clients.end();
  });
}

bool WaitActive(const TForm* form) {
  return desktop::WaitUntil([form] {
    return desktop::ActiveWindow() == WindowOf(form) && form->Widget()->isActiveWindow();
  });
}

TModalResult RunModal(TForm* form, const std::function<void()>& body) {
  static unsigned runs = 0;
  const unsigned run = ++runs;
  static unsigned current = 0;
  // Has to be queued before ShowModal, which returns only once the form is closed; the timer fires
  // from the modal event loop.
  QTimer::singleShot(0, [form, body, run] {
    current = run;
    WaitMapped(form);
    body();
    // A body that forgot to close the window must not leave the test waiting for ever.
    QTimer::singleShot(15000, [form, run] {
      // A timer left over from run 1 that fires during run 2 finds current at 2 and leaves the
      // newer window alone.
      if (current != run || !form->Modal()) return;
      ADD_FAILURE() << "the modal window was still open";
      form->Close();
    });
  });
  return form->ShowModal();
}

void HideAll() {
  for (const auto& form : Application->Forms()) {
    if (form->Modal()) form->Close();
    form->Hide();
    form->SetEnabled(true);
    form->SetCursor(crDefault);
  }
  desktop::WaitUntil([] {
    for (const auto& form : Application->Forms())
      if (form->Widget()->windowHandle() && form->Widget()->windowHandle()->isExposed())
        return false;
    return true;
  });
}

}  // namespace testforms
