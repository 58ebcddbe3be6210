#pragma once

#include <memory>

#include "platform/core/Control.h"

class QWebEngineView;

namespace platform {

class WebBrowserHost;

// An embedded HTML view of local files. The engine behind it (and its helper processes) starts
// at the first navigation, so a run that never opens a page never pays for it. It keeps no
// state on disk, loads nothing but local files and runs no scripts of the pages.
class TWebBrowser : public TControl {
 public:
  TWebBrowser(TForm* owner, const QString& name);
  ~TWebBrowser() override;
  QWidget* Widget() const override;

  // Starts loading the local file given by its plain path (no scheme) and returns at once; the
  // page loads and draws by itself. Throws Exception with the engine's text when the navigation
  // cannot even start.
  void Navigate(const QString& path);

  // The engine's view, or nullptr while nothing has been navigated.
  QWebEngineView* View() const;

  // Runs each time a page has finished loading.
  TNotifyEvent OnDocumentComplete;

 private:
  std::unique_ptr<WebBrowserHost> host_;
};

}  // namespace platform
