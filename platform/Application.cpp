/*
 * Takes the program from Qt start-up to teardown. Initialize has to come first, since forms need
 * the QApplication; CreateForm then feeds Adopt, and Run shows the main form, loops until
 * Terminate and tears everything down. Handlers run through Dispatch, which keeps their exceptions
 * from travelling up into Qt's event loop.
 */
#include "platform/Application.h"

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "platform/Exception.h"
#include "platform/Form.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

namespace platform {

namespace {
TApplication g_application;
// Qt keeps references to these for as long as the QApplication lives, so they cannot be locals of
// Initialize.
int g_argc = 1;
char g_program_name[] = "quillmere";
char* g_argv[] = {g_program_name, nullptr};
}  // namespace

TApplication* Application = &g_application;

TApplication::TApplication() = default;

TApplication::~TApplication() { Shutdown(); }

void TApplication::Initialize() {
  if (qt_ || QApplication::instance()) return;
  // The embedded web engine's helper refuses to start as root unless its sandbox is off; every
  // other user keeps the sandbox.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Has to be set before the QApplication is constructed to take effect.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  qt_ = std::make_unique<QApplication>(g_argc, g_argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (const ResourceEntry* icon = FindResource(QStringLiteral("ICON"), QStringLiteral("MAINICON"))) {
    QPixmap pixmap;
    if (pixmap.loadFromData(icon->data, static_cast<uint>(icon->size))) icon_ = QIcon(pixmap);
  }
  if (!icon_.isNull()) QApplication::setWindowIcon(icon_);
}

void TApplication::SetTitle(const QString& title) {
  title_ = title;
  QApplication::setApplicationName(title);
  QApplication::setApplicationDisplayName(title);
  // Forms created later get the title from Adopt instead.
  for (auto& form : forms_) form->ApplyApplicationTitle();
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  TForm* raw = form.get();
  forms_.push_back(std::move(form));
  if (!main_form_) main_form_ = raw;
  raw->ApplyApplicationTitle();
  // Comes last: the form is already owned and listed, so a failing creation handler leaves it in
  // place.
  Fire(raw->OnCreate, static_cast<TObject*>(raw));
}

int TApplication::Run() {
  if (main_form_) Dispatch([this] { main_form_->Show(); });
  // A handler may terminate the program during that first Show. Calling exit before exec has no
  // effect, so the flag is what keeps the loop from starting.
  if (!terminated_) QApplication::exec();
  Shutdown();
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  for (auto& form : forms_) form->EndModalLoop();
  QCoreApplication::exit(0);
}

void TApplication::Minimize() {
  for (auto& form : forms_) {
    if (form->Visible()) {
      form->MinimizeAll();
      return;
    }
  }
}

void TApplication::SetTopmost() {
  for (auto& form : forms_) form->SetTopmostWithoutActivating();
}

void TApplication::Dispatch(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowErrorBox(QStringLiteral("Unexpected failure"));
  }
}

void TApplication::ShowException(const std::exception& error) {
  try {
    if (const auto* e = dynamic_cast<const Exception*>(&error))
      ShowErrorBox(e->Message());
    else
      ShowErrorBox(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    // A failure while reporting a failure has nowhere left to go.
  }
}

void TApplication::Shutdown() {
  // Widgets must be gone before the QApplication. Run and the destructor both come here; a second
  // pass finds nothing left to destroy.
  DestroyForms();
  qt_.reset();
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) forms_.pop_back();
  main_form_ = nullptr;
}

}  // namespace platform
