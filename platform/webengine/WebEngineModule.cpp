// The web engine, loaded by the program at its first page.
#include "platform/webengine/WebEngineModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QQuickWindow>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <memory>

#include "platform/webengine/EngineLimits.h"

// Linked in at start-up, the engine sets itself up before the application object exists; loaded
// later, it leaves that to this call, which its library exports for exactly this case: it makes
// the shared GL context the engine draws with.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

// Pages are local files: whatever else they name (a stylesheet on the net, a tracker) stays
// unloaded.
class LocalFilesOnly : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QString scheme = info.requestUrl().scheme();
    if (scheme != QLatin1String("file") && scheme != QLatin1String("data")) info.block(true);
  }
};

// The engine ends the whole program when its helper executable is missing; looking for it
// first (where the engine looks) turns that into an ordinary failure of the navigation.
bool HelperProcessPresent() {
  const QString name = QStringLiteral("QtWebEngineProcess");
  const QString from_environment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
  const QStringList candidates =
      !from_environment.isEmpty()
          ? QStringList{from_environment}
          : QStringList{QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + u'/' + name,
                        QCoreApplication::applicationDirPath() + u'/' + name};
  for (const QString& candidate : candidates) {
    const QFileInfo file(candidate);
    if (file.isFile() && file.isExecutable()) return true;
  }
  return false;
}

class EngineView : public platform::WebEngineModuleView {
 public:
  explicit EngineView(QWidget* parent) {
    // Without a storage name the profile is off the record: no cache, cookies or history on disk.
    profile_ = std::make_unique<QWebEngineProfile>();
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    profile_->setUrlRequestInterceptor(new LocalFilesOnly(profile_.get()));
    QWebEngineSettings* settings = profile_->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    page_ = std::make_unique<QWebEnginePage>(profile_.get());
    view_ = std::make_unique<QWebEngineView>(parent);
    view_->setPage(page_.get());
  }

  ~EngineView() override {
    // A page must go before its profile, the view before its page.
    view_.reset();
    page_.reset();
    profile_.reset();
  }

  QWidget* Widget() override { return view_.get(); }
  QWebEngineView* View() override { return view_.get(); }
  void Load(const QUrl& url) override { view_->load(url); }
  void SetLoadFinished(std::function<void(bool ok)> callback) override {
    QObject::connect(page_.get(), &QWebEnginePage::loadFinished, view_.get(),
                     [callback = std::move(callback)](bool ok) { callback(ok); });
  }

 private:
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<QWebEnginePage> page_;
  std::unique_ptr<QWebEngineView> view_;
};

}  // namespace

extern "C" Q_DECL_EXPORT platform::WebEngineModuleView* quillmere_create_web_engine_view(
    QWidget* parent, QString* error) {
  if (!HelperProcessPresent()) {
    *error = QStringLiteral("The web engine's helper program QtWebEngineProcess is missing");
    return nullptr;
  }
  if (const QString problem = platform::EngineLimitsProblem(); !problem.isEmpty()) {
    *error = problem;
    return nullptr;
  }
  static const bool initialised = [] {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QtWebEngineCore::initialize();
    return true;
  }();
  (void)initialised;
  return new EngineView(parent);
}
