#include "platform/WebBrowser.h"

#include <QWidget>

#include "platform/Form.h"

namespace platform {

// Until the engine is wired in, the host is an empty panel.
class WebBrowserHost : public QWidget {
 public:
  explicit WebBrowserHost(QWidget* parent) : QWidget(parent) {}
};

TWebBrowser::TWebBrowser(TForm* owner, const QString& name)
    : TControl(owner, name), host_(std::make_unique<WebBrowserHost>(owner->Widget())) {
  host_->setObjectName(name);
}

TWebBrowser::~TWebBrowser() = default;

QWidget* TWebBrowser::Widget() const { return host_.get(); }

void TWebBrowser::Navigate(const QString&) {}

}  // namespace platform
