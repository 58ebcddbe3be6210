#include "platform/core/KeyPreviewApplication.h"

#include <QKeyEvent>
#include <QPointer>

#include "platform/core/Events.h"
#include "platform/core/Form.h"
#include "platform/core/FormWindow.h"

namespace platform {
namespace {

Word VirtualKey(const QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return VK_RETURN;
  if (key == Qt::Key_Escape) return VK_ESCAPE;
  return static_cast<Word>(key & 0xFFFF);
}

}  // namespace

KeyPreviewApplication::KeyPreviewApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KeyPreviewApplication::notify(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
    auto* window = qobject_cast<FormWindow*>(static_cast<QWidget*>(receiver)->window());
    // A disabled window takes no keys, not even through its preview.
    if (window && window->isEnabled() && window->Form()->KeyPreview()) {
      auto* key_event = static_cast<QKeyEvent*>(event);
      Word key = VirtualKey(key_event);
      const QPointer<QObject> alive = receiver;
      window->Form()->PreviewKey(key, ShiftStateOf(key_event->modifiers()));
      // A handler that clears the key keeps it from the control.
      if (key == 0 || !alive) return true;
    }
  }
  return QApplication::notify(receiver, event);
}

}  // namespace platform
