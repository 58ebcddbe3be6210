#pragma once

#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/core/Form.h"

// What the program's skinned windows share: the skin picture loaded through the temporary
// directory, hot spots with the hand cursor, close and minimise, and the keyboard's road to them:
// the focus goes through the controls in the order they are read, right to left and line by
// line from the top, and Escape does what the window's close hot spot does.
class TSkinnedForm : public platform::TForm {
 public:
  explicit TSkinnedForm(const QString& name);

  // The skin picture, declared first in every stored layout, so it lies beneath every control.
  platform::TImage* Image1 = nullptr;

 protected:
  // Extracts "image<n>" into "<n>.jpg", loads it into Image1 and deletes the file. A failure
  // leaves the previous picture and propagates, so the rest of the show handler is skipped.
  void LoadSkin(int n);
  // Starts decoding "image<n>" on a worker, so that the next LoadSkin(n) finds the picture
  // decoded while the program did other things (LoadSkin still extracts and reads the file).
  void DecodeSkinAhead(int n);
  void HandCursor() { SetCursor(platform::crHandPoint); }
  void DefaultCursor() { SetCursor(platform::crDefault); }
  // A transparent hot spot at its rectangle, with its click handler and the cursor handlers.
  platform::TLabel* HotSpot(const QString& name, QRect rect, platform::TNotifyEvent click,
                            platform::TMouseMoveEvent move, platform::TNotifyEvent leave);
  // Escape clicks the hot spot.
  void CloseOnEscape(platform::TLabel* close);
};
