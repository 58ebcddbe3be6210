#include "platform/controls/WebBrowser.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/base/Exception.h"
#include "platform/core/Application.h"
#include "platform/core/Form.h"
#include "platform/system/Modules.h"
#include "platform/system/WebEngineSetup.h"
#include "platform/webengine/WebEngineModule.h"

// The toolkit's shared GL context, which it makes at start-up only when asked to before the
// application object exists.
Q_DECL_IMPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_DECL_IMPORT QOpenGLContext* qt_gl_global_share_context();

namespace platform {

namespace {

// The engine draws with the shared context and looks for it as soon as its library is loaded.
// Made here, before the first page, it costs start-up nothing (made at start-up it would take
// longer than the rest of start-up).
void ShareGlContext() {
  if (qt_gl_global_share_context()) return;
  auto* shared = new QOpenGLContext(qApp);
  if (shared->create()) qt_gl_set_global_share_context(shared);
}

// The module lies with the program's other modules (platform/system/Modules.h).
CreateWebEngineView LoadEngineModule(QString* error) {
  static QLibrary module;
  static CreateWebEngineView create = nullptr;
  if (create) return create;
  ShareGlContext();
  module.setFileName(ModulePath(QStringLiteral("libquillmere_webengine.so")));
  create = reinterpret_cast<CreateWebEngineView>(module.resolve(kCreateWebEngineViewSymbol));
  if (!create)
    *error = QStringLiteral("The web engine cannot be loaded: %1").arg(module.errorString());
  return create;
}

}  // namespace

// The control's rectangle; the engine's view fills it once the first page is asked for.
class WebBrowserHost : public QWidget {
 public:
  WebBrowserHost(TWebBrowser* browser, QWidget* parent) : QWidget(parent), browser_(browser) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }

  QWebEngineView* View() const { return engine_ ? engine_->View() : nullptr; }

  // The engine, started at the first call, for a navigation.
  WebEngineModuleView* Engine() {
    if (!engine_) Start();
    failure_told_ = false;
    return engine_.get();
  }

 private:
  void Start() {
    QString error;
    PrepareWebEngineAccessibility();
    const CreateWebEngineView create = LoadEngineModule(&error);
    if (create) engine_.reset(create(this, &error));
    if (!engine_) throw Exception(error.toStdString());
    engine_->SetLoadFinished(
        [this](bool) { Fire(browser_->OnDocumentComplete, static_cast<TObject*>(browser_)); });
    // The engine tries its renderer again each time the view is drawn: one box per page asked
    // for is enough.
    engine_->SetRenderFailed([this](const QString& why) {
      if (failure_told_) return;
      failure_told_ = true;
      Application->Dispatch([&] { throw Exception(why.toStdString()); });
    });
    QWidget* view = engine_->Widget();
    layout()->addWidget(view);
    setFocusProxy(view);
    view->setAccessibleName(accessibleName());
    view->setAccessibleDescription(accessibleDescription());
    view->show();
  }

  TWebBrowser* browser_;
  std::unique_ptr<WebEngineModuleView> engine_;
  bool failure_told_ = false;
};

TWebBrowser::TWebBrowser(TForm* owner, const QString& name)
    : TControl(owner, name), host_(std::make_unique<WebBrowserHost>(this, owner->Widget())) {
  host_->setObjectName(name);
}

TWebBrowser::~TWebBrowser() = default;

QWidget* TWebBrowser::Widget() const { return host_.get(); }

QWebEngineView* TWebBrowser::View() const { return host_->View(); }

void TWebBrowser::Navigate(const QString& path) {
  const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  if (path.isEmpty() || !url.isValid())
    throw Exception(QStringLiteral("Invalid address \"%1\"").arg(path).toStdString());
  host_->Engine()->Load(url);
}

}  // namespace platform
