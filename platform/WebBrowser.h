#pragma once

#include <memory>

#include "platform/Control.h"

namespace platform {

class WebBrowserHost;

// An embedded HTML view. The engine behind it starts at the first navigation, so a run that
// never opens a page never pays for it.
class TWebBrowser : public TControl {
 public:
  TWebBrowser(TForm* owner, const QString& name);
  ~TWebBrowser() override;
  QWidget* Widget() const override;

  // Starts loading a local file given by its plain path; returns at once. Throws Exception
  // with the engine's text when the navigation cannot even start.
  void Navigate(const QString& path);

 private:
  std::unique_ptr<WebBrowserHost> host_;
};

}  // namespace platform
