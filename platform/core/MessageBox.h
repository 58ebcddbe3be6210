#pragma once

#include <QString>
#include <optional>

#include "platform/core/Font.h"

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

// How the program's boxes look: the face of their text and button, the caption of the OK button
// and their reading order. Without a style a box keeps the toolkit's face and button and reads
// in the direction of its text.
struct TMessageStyle {
  std::optional<TFont> font;
  QString ok_caption;
  bool right_to_left = false;
};
void SetMessageStyle(const TMessageStyle& style);

// A modal box with the application title as caption, the text and one OK button, centred on the
// screen and wide enough for the window manager to show its caption whole.
void ShowMessage(const QString& text);

// The error box: error icon, the application title, the message with a full stop appended
// when its last character sorts after the full stop.
void ShowErrorBox(const QString& message);

QString WithFullStop(const QString& message);

}  // namespace platform
