#pragma once

#include <QString>

namespace platform {

enum class MessageKind { Notice, Error };

// Where message boxes go. The program always shows real boxes; tests install a sink that
// records them instead.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Show(MessageKind kind, const QString& caption, const QString& text) = 0;
};

// Installs a sink and returns the previous one; nullptr brings back the real boxes.
MessageSink* SetMessageSink(MessageSink* sink);

// A modal box with the application title as caption, the text and one OK button.
void ShowMessage(const QString& text);

// The error box: error icon, the application title, the message with a full stop appended
// when its last character sorts after the full stop.
void ShowErrorBox(const QString& message);

QString WithFullStop(const QString& message);

}  // namespace platform
