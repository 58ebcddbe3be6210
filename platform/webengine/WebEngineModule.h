#pragma once

#include <QString>
#include <functional>

class QUrl;
class QWidget;
class QWebEngineView;

namespace platform {

// The boundary between the program and its web engine, which lives in a module of its own and
// is loaded at the first page: linking the engine into the program would cost every start-up
// several times what the rest of it costs.
class WebEngineModuleView {
 public:
  virtual ~WebEngineModuleView() = default;
  virtual QWidget* Widget() = 0;
  virtual QWebEngineView* View() = 0;
  virtual void Load(const QUrl& url) = 0;
  // Called each time a page has finished loading, successfully or not.
  virtual void SetLoadFinished(std::function<void(bool ok)> callback) = 0;
  // Called when the engine cannot draw the page: the process that renders it ended, or never
  // came up. The text says why, for the user.
  virtual void SetRenderFailed(std::function<void(const QString& why)> callback) = 0;
};

// The module's one entry point. Returns nullptr and fills error when the engine cannot start.
using CreateWebEngineView = WebEngineModuleView* (*)(QWidget* parent, QString* error);
constexpr const char* kCreateWebEngineViewSymbol = "quillmere_create_web_engine_view";

}  // namespace platform
