#pragma once

#include <QKeySequence>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Control.h"
#include "platform/core/Events.h"

class QWidget;
class QEventLoop;

namespace platform {

class FormWindow;

enum class TFormBorderStyle { bsSizeable, bsNone };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TPosition { poDesigned, poScreenCenter };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHandPoint = -21;

// A top-level window with the classic form semantics: hidden at creation, a show handler that
// runs at every passage from hidden to shown (before the window is visible), centring at the
// first showing, modal showing by a nested loop, closing that hides and never destroys.
class TForm : public TObject {
 public:
  explicit TForm(const QString& name);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  const QString& Name() const { return name_; }
  QWidget* Widget() const;

  // Stored layout.
  void SetBorderStyle(TFormBorderStyle style);
  void SetFormStyle(TFormStyle style);
  void SetPosition(TPosition position) { position_ = position; }
  void SetKeyPreview(bool on) { key_preview_ = on; }
  bool KeyPreview() const { return key_preview_; }
  void SetColor(TColor color);
  TColor Color() const { return color_; }
  void SetBiDiMode(TBiDiMode mode);
  // What a screen reader announces for the window: which window it is.
  void SetAccessibleName(const QString& name);
  // The order in which Tab and Shift+Tab move the focus through the controls: the order of
  // reading their rectangles, line by line from the top, each line from the side it is read
  // from. Without it the focus follows the order of creation.
  void SetReadingOrder(TBiDiMode reading);
  std::optional<TBiDiMode> ReadingOrder() const { return reading_; }
  // A key that runs a handler wherever the focus is in the window (while the window is active
  // and enabled), before the focused control or the key preview sees it.
  void BindKey(const QKeySequence& key, TNotifyEvent handler);
  void SetClientSize(int width, int height);
  void SetWidth(int width);
  void SetHeight(int height);
  int Width() const;
  int Height() const;
  int Left() const;
  int Top() const;

  // The cursor shown over the form and over every control without a cursor of its own.
  void SetCursor(TCursor cursor);
  TCursor Cursor() const { return cursor_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  // After the window's size changed (at full screen and back, for instance).
  TNotifyEvent OnResize;
  TCloseEvent OnClose;
  TKeyEvent OnKeyDown;

  // Visible := true, then the window comes to the front and is activated.
  void Show();
  void Hide();
  // Modal: the modal result becomes mrCancel and the modal loop closes the window. Otherwise the
  // close handler runs and, unless it answers caNone, the window is hidden (the main form ends
  // the program instead). A failure of the close handler propagates to the caller.
  void Close();
  // Disables the program's visible, enabled forms, shows this one and runs a nested loop until
  // it is closed; the same forms are enabled again and the window that was active before is
  // activated. Returns the modal result. Throws Exception when the form is already visible.
  TModalResult ShowModal();
  bool Visible() const { return visible_; }
  bool Modal() const { return loop_ != nullptr; }
  bool Enabled() const;
  void SetEnabled(bool enabled);
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult result);
  // Whether the window is top-most: by its form style, or since SetTopmost of the application.
  bool Topmost() const;
  // Raises the window and gives it the input focus.
  void Activate();

  // For the application object and the controls.
  void ApplyApplicationTitle();
  void EndModalLoop();
  void SetTopmostWithoutActivating();
  // Non-control members (timers, menus) the form owns.
  void AddComponent(TObject* component) { components_.emplace_back(component); }
  void AddControl(TControl* control);
  const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
  // Runs the key-preview handler for a key pressed in one of the form's controls.
  void PreviewKey(Word& key, TShiftState shift);
  void WindowCloseRequested();
  void SetPendingFocus(QWidget* widget) { pending_focus_ = widget; }
  // Mouse input over the form's own area, in client coordinates: it goes to the topmost graphic
  // control (picture, hot spot) whose rectangle holds the pixel under the pointer.
  void MouseMoved(QPointF position, TShiftState shift);
  void MousePressed(QPointF position);
  void MouseReleased(QPointF position);
  // The pointer left the form's own area, for another window or a windowed control.
  void MouseLeft();
  TControl* GraphicControlAt(QPointF position) const;
  // Moves the focus from the control that has it to the next (or previous) control that takes
  // it, in the focus order, round from the last to the first; graphic_only: among the graphic
  // controls alone (hot spots). False when no control takes the focus.
  bool FocusNeighbour(bool next, bool graphic_only = false);
  // The window over the whole screen, or back at the place and size it had.
  void SetFullScreen(bool on);
  bool FullScreen() const;
  // Internal: the window's size changed.
  void Resized();
  // The order in which forms last passed from hidden to shown; larger is later.
  unsigned ShowSerial() const { return show_serial_; }

 private:
  void SetVisible(bool visible);
  void CenterOnScreen();
  void ArrangeStacking();
  // Runs the close handler of a modal form; false when the form stays open.
  bool CloseModal();

  QString name_;
  std::unique_ptr<FormWindow> window_;
  std::vector<std::unique_ptr<TControl>> controls_;
  std::vector<std::unique_ptr<TObject>> components_;
  TFormBorderStyle border_style_ = TFormBorderStyle::bsSizeable;
  TFormStyle form_style_ = TFormStyle::fsNormal;
  TPosition position_ = TPosition::poDesigned;
  bool key_preview_ = false;
  QRect normal_geometry_;  // where the window was before it went full screen
  bool made_topmost_ = false;
  TColor color_ = clBtnFace;
  TCursor cursor_ = crDefault;
  bool visible_ = false;
  bool shown_before_ = false;
  unsigned show_serial_ = 0;
  TModalResult modal_result_ = mrNone;
  QEventLoop* loop_ = nullptr;
  QPointer<QWidget> pending_focus_;
  std::optional<TBiDiMode> reading_;
  TControl* hovered_ = nullptr;
  TControl* pressed_ = nullptr;
};

}  // namespace platform
