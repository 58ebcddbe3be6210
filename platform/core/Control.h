#pragma once

#include <QRect>
#include <QString>

#include "platform/core/Color.h"
#include "platform/core/Events.h"
#include "platform/core/Font.h"

class QWidget;

namespace platform {

class TForm;

enum class TBiDiMode { bdLeftToRight, bdRightToLeft };

// A control placed on a form at a rectangle of client pixels. The form owns it.
class TControl : public TObject {
 public:
  TControl(TForm* owner, const QString& name);
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const QString& Name() const { return name_; }
  virtual QWidget* Widget() const = 0;
  // Windowed controls (lists, edits, text views, browsers) stack above pictures and hot spots.
  virtual bool IsWindowed() const { return true; }

  void SetBounds(int left, int top, int width, int height);
  QRect BoundsRect() const { return bounds_; }
  int Left() const { return bounds_.left(); }
  int Top() const { return bounds_.top(); }
  int Width() const { return bounds_.width(); }
  int Height() const { return bounds_.height(); }

  virtual void SetVisible(bool visible);
  bool Visible() const { return visible_; }
  virtual void SetColor(TColor color);
  virtual void SetBiDiMode(TBiDiMode mode);
  // The face of the control's text, from its next showing; without one the control keeps the
  // toolkit's.
  virtual void SetFont(const TFont& font);
  TBiDiMode BiDiMode() const { return bidi_; }
  // The focus moves between controls in the order of their creation, and every stored layout
  // creates its controls in their tab order: the number is the layout's record of it.
  void SetTabOrder(int) {}
  // What a screen reader announces for the control.
  void SetAccessible(const QString& name, const QString& description);

  // Takes the keyboard focus; a control of a hidden form gets it when the form is shown.
  virtual void SetFocus();
  bool Focused() const;

  // Mouse input the form hands to a graphic control (one that is not windowed), in client
  // pixels of the control.
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseLeave();
  virtual void Click();

 private:
  TForm* owner_;
  QString name_;
  QRect bounds_;
  bool visible_ = true;
  TBiDiMode bidi_ = TBiDiMode::bdLeftToRight;
};

}  // namespace platform
