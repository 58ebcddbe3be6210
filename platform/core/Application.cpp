#include "platform/core/Application.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <string>

#include "platform/base/Exception.h"
#include "platform/core/Form.h"
#include "platform/core/FormWindow.h"
#include "platform/core/KeyPreviewApplication.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProcessEnd.h"
#include "platform/system/KeyboardLayout.h"
#include "platform/system/PngDecoder.h"
#include "platform/system/Resources.h"
#include "platform/system/WebEngineSetup.h"
#include "platform/system/X11Ewmh.h"

namespace platform {

namespace {
TApplication g_application;
int g_argc = 1;
// The toolkit takes the first half of the window class from the program name it is given.
std::string g_program_name = "quillmere";
char* g_argv[] = {g_program_name.data(), nullptr};
}  // namespace

TApplication* Application = &g_application;

TApplication::TApplication() : desktop_(*this) {}

TApplication::~TApplication() { Shutdown(); }

void TApplication::Initialize() {
  if (qt_ || QApplication::instance()) return;
  PrepareWebEngine();
  // A file that reaches the user's size limit fails its write, which the program reports,
  // instead of ending the process.
  ::signal(SIGXFSZ, SIG_IGN);
  g_argv[0] = g_program_name.data();
  qt_ = std::make_unique<KeyPreviewApplication>(g_argc, g_argv);
  // The second half of the window class, and the desktop entry's name on Wayland.
  QApplication::setApplicationName(QString::fromStdString(g_program_name));
  QGuiApplication::setDesktopFileName(QString::fromStdString(g_program_name));
  QApplication::setQuitOnLastWindowClosed(false);
  // The window-manager hints' atoms are on their way while the windows are made.
  ewmh::PrefetchAtoms();
  if (const ResourceEntry* icon =
          FindResource(QStringLiteral("ICON"), QStringLiteral("MAINICON"))) {
    // The icon is a PNG (the book's checks hold it so).
    const QImage image = DecodePng(icon->data, icon->size);
    if (!image.isNull()) icon_ = QIcon(QPixmap::fromImage(image));
  }
  if (!icon_.isNull()) QApplication::setWindowIcon(icon_);
}

void TApplication::SetName(const QString& name) {
  // The toolkit keeps the program name it was made with; it cannot change afterwards.
  if (!qt_ && !QApplication::instance() && !name.isEmpty()) g_program_name = name.toStdString();
}

void TApplication::SetTitle(const QString& title) {
  title_ = title;
  QApplication::setApplicationDisplayName(title);
  for (auto& form : forms_) form->ApplyApplicationTitle();
}

// The form is already listed, and the first one already the main form, when OnCreate runs, so its
// handler can rely on both.
void TApplication::Adopt(std::unique_ptr<TForm> form) {
  TForm* raw = form.get();
  forms_.push_back(std::move(form));
  if (!main_form_) main_form_ = raw;
  raw->ApplyApplicationTitle();
  Fire(raw->OnCreate, static_cast<TObject*>(raw));
}

int TApplication::Run() {
  RouteEndSignals([this] {
    ended_by_signal_ = true;
    Terminate();
  });
  ArmExitGuard([] {
    RestoreUserKeyboardGroupWithoutToolkit();
    if (Application->OnForcedEnd) Application->OnForcedEnd();
  });
  if (main_form_) Dispatch([this] { main_form_->Show(); });
  if (!terminated_) QApplication::exec();
  DisarmExitGuard();
  if (ended_by_signal_ && OnForcedEnd) OnForcedEnd();
  Shutdown();
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  for (auto& form : forms_) form->EndModalLoop();
  QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

TForm* TApplication::ActiveForm() const {
  auto* window = qobject_cast<FormWindow*>(QApplication::activeWindow());
  return window ? window->Form() : nullptr;
}

TForm* TApplication::InnermostModal() const {
  return modal_stack_.empty() ? nullptr : modal_stack_.back();
}

void TApplication::ModalEnded(TForm* form) {
  // Removes the form wherever it stands in the stack, since modal forms need not end in reverse
  // order.
  modal_stack_.erase(std::remove(modal_stack_.begin(), modal_stack_.end(), form),
                     modal_stack_.end());
}

void TApplication::DisabledFormActivated(TForm* form) {
  TForm* modal = InnermostModal();
  if (!modal || modal == form || !modal->Visible()) return;
  // The window manager raises and focuses a window the user clicks even when it takes no input;
  // the window that does take it comes back in front.
  QTimer::singleShot(0, [modal] {
    // By the time the timer fires, the form may have been hidden or stopped being modal, so both
    // are checked again.
    if (modal->Visible() && modal->Modal()) modal->Activate();
  });
}

void TApplication::SetTopmost() {
  for (auto& form : forms_) form->SetTopmostWithoutActivating();
}

bool TApplication::Dispatch(const std::function<void()>& handler) noexcept {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    try {
      ShowErrorBox(QStringLiteral("Unexpected failure"));
    } catch (...) {
      // A failure while reporting a failure has nowhere left to go.
    }
  }
  return false;
}

void TApplication::ShowException(const std::exception& error) {
  try {
    if (const auto* e = dynamic_cast<const Exception*>(&error))
      ShowErrorBox(QString::fromStdString(e->Message()));
    else
      ShowErrorBox(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    // A failure while reporting a failure has nowhere left to go.
  }
}

void TApplication::Shutdown() {
  DestroyForms();
  // The last window gone, the keyboard's group is the user's again, whatever the windows' going
  // made active on the way.
  if (qt_) RestoreUserKeyboardGroup();
  qt_.reset();
}

void TApplication::DestroyForms() {
  desktop_.Reset();
  modal_stack_.clear();
  while (!forms_.empty()) forms_.pop_back();
  main_form_ = nullptr;
}

}  // namespace platform
