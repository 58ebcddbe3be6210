#pragma once

#include <QApplication>

namespace platform {

// The toolkit's application object, through which every key press reaches the key-preview
// handler of its form exactly once, before the control it was sent to.
//
// The toolkit hands a key the focused control ignores on to the control's parents, and every
// hand-on passes the application's event filters again. A preview handler that opens a modal
// box runs a nested loop inside the first delivery; when the box closes, the form's window may
// not have its focus back yet, and a filter could no longer tell the hand-on to the window from
// a key sent to the window itself: the handler would run a second time for the same key.
// Delivery starts in notify, once per key, whatever happens inside it.
class KeyPreviewApplication : public QApplication {
 public:
  KeyPreviewApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
