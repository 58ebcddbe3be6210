#include "platform/WebBrowser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWidget>

#include "platform/Exception.h"
#include "platform/Form.h"

namespace platform {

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

}  // namespace

// The control's rectangle; the engine's view fills it once the first page is asked for.
class WebBrowserHost : public QWidget {
 public:
  explicit WebBrowserHost(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }

  ~WebBrowserHost() override {
    // A page must go before its profile, the view before its page.
    view_.reset();
    page_.reset();
    profile_.reset();
  }

  QWebEngineView* View() const { return view_.get(); }

  QWebEngineView* Engine() {
    if (!view_) Start();
    return view_.get();
  }

 private:
  void Start() {
    if (!HelperProcessPresent())
      throw Exception(
          QStringLiteral("The web engine's helper program QtWebEngineProcess is missing"));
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
    view_ = std::make_unique<QWebEngineView>(this);
    view_->setPage(page_.get());
    layout()->addWidget(view_.get());
    setFocusProxy(view_.get());
    view_->show();
  }

  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<QWebEnginePage> page_;
  std::unique_ptr<QWebEngineView> view_;
};

TWebBrowser::TWebBrowser(TForm* owner, const QString& name)
    : TControl(owner, name), host_(std::make_unique<WebBrowserHost>(owner->Widget())) {
  host_->setObjectName(name);
}

TWebBrowser::~TWebBrowser() = default;

QWidget* TWebBrowser::Widget() const { return host_.get(); }

QWebEngineView* TWebBrowser::View() const { return host_->View(); }

void TWebBrowser::Navigate(const QString& path) {
  const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  if (path.isEmpty() || !url.isValid())
    throw Exception(QStringLiteral("Invalid address \"%1\"").arg(path));
  host_->Engine()->load(url);
}

}  // namespace platform
