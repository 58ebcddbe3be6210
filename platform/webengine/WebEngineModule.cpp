// The web engine, loaded by the program at its first page.
#include "platform/webengine/WebEngineModule.h"

#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// The name the kernel gives the engine's helper processes: their program's, cut to 15 characters.
QByteArray HelperCommandName() {
  const QString from_environment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
  const QString name = from_environment.isEmpty() ? QStringLiteral("QtWebEngineProcess")
                                                  : QFileInfo(from_environment).fileName();
  return QFile::encodeName(name).left(15);
}

// A helper that could not start (a broken or wrong helper program) ends at once, and the engine
// gives up on it without collecting it. Once the engine has said its renderer is gone, the
// program's children of the helper's name that are dead are collected here, and no others.
void ReapDeadHelpers() {
  const QByteArray helper = HelperCommandName();
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile children(tasks.filePath(task) + QStringLiteral("/children"));
    if (!children.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& id : children.readAll().split(' ')) {
      const pid_t pid = static_cast<pid_t>(id.trimmed().toInt());
      if (pid <= 0) continue;
      QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
      if (!stat.open(QIODevice::ReadOnly)) continue;
      // "pid (name) state ...": the name may hold spaces and parentheses, the last ')' ends it.
      const QByteArray line = stat.readAll();
      const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
      if (open < 0 || close < open || close + 2 >= line.size()) continue;
      if (line.mid(open + 1, close - open - 1) == helper && line[close + 2] == 'Z')
        ::waitpid(pid, nullptr, WNOHANG);
    }
  }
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
  void SetRenderFailed(std::function<void(const QString& why)> callback) override {
    QObject::connect(
        page_.get(), &QWebEnginePage::renderProcessTerminated, view_.get(),
        [callback = std::move(callback)](QWebEnginePage::RenderProcessTerminationStatus status,
                                         int code) {
          if (status == QWebEnginePage::NormalTerminationStatus) return;
          ReapDeadHelpers();
          callback(QStringLiteral("The web engine cannot show the page: the process that draws "
                                  "it ended (code %1)")
                       .arg(code));
        });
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
