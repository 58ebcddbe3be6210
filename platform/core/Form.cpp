#include "platform/core/Form.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <cmath>

#include "platform/base/Exception.h"
#include "platform/core/Application.h"
#include "platform/core/FormWindow.h"
#include "platform/system/X11Ewmh.h"

namespace platform {
namespace {

// The pointer entering a windowed control leaves the form's own area, where the graphic controls
// lie, even though the toolkit tells the form nothing.
class WindowedEnterFilter : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Enter) return false;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->isWindow()) return false;
    if (auto* window = qobject_cast<FormWindow*>(widget->window())) window->Form()->MouseLeft();
    return false;
  }
};

void EnsureInputFilters() {
  static WindowedEnterFilter* enter = nullptr;
  if (!enter && qApp) {
    enter = new WindowedEnterFilter;
    enter->setParent(qApp);
    qApp->installEventFilter(enter);
  }
}

}  // namespace

TForm::TForm(const QString& name) : name_(name), window_(std::make_unique<FormWindow>(this)) {
  EnsureInputFilters();
  window_->setObjectName(name);
  window_->setWindowTitle(name);
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() {
  // Controls delete their widgets before the window goes.
  controls_.clear();
  components_.clear();
}

QWidget* TForm::Widget() const { return window_.get(); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
  border_style_ = style;
  window_->setWindowFlag(Qt::FramelessWindowHint, style == TFormBorderStyle::bsNone);
}

void TForm::SetFormStyle(TFormStyle style) {
  form_style_ = style;
  window_->setWindowFlag(Qt::WindowStaysOnTopHint, style == TFormStyle::fsStayOnTop);
}

bool TForm::Topmost() const { return form_style_ == TFormStyle::fsStayOnTop || made_topmost_; }

void TForm::SetColor(TColor color) {
  color_ = color;
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  window_->setPalette(palette);
  window_->setAutoFillBackground(true);
}

void TForm::SetBiDiMode(TBiDiMode mode) {
  window_->setLayoutDirection(mode == TBiDiMode::bdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void TForm::SetAccessibleName(const QString& name) { window_->setAccessibleName(name); }

void TForm::SetReadingOrder(TBiDiMode reading) { reading_ = reading; }

void TForm::BindKey(const QKeySequence& key, TNotifyEvent handler) {
  auto* shortcut = new QShortcut(key, window_.get());
  shortcut->setContext(Qt::WindowShortcut);
  shortcut->setAutoRepeat(false);
  QObject::connect(shortcut, &QShortcut::activated, window_.get(),
                   [this, handler = std::move(handler)] {
                     if (Enabled()) Fire(handler, static_cast<TObject*>(this));
                   });
}

void TForm::SetClientSize(int width, int height) { window_->resize(width, height); }
void TForm::SetWidth(int width) { window_->resize(width, window_->height()); }
void TForm::SetHeight(int height) { window_->resize(window_->width(), height); }
int TForm::Width() const { return window_->width(); }
int TForm::Height() const { return window_->height(); }
int TForm::Left() const { return window_->x(); }
int TForm::Top() const { return window_->y(); }

void TForm::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  switch (cursor) {
    case crHandPoint:
      window_->setCursor(Qt::PointingHandCursor);
      break;
    case crIBeam:
      window_->setCursor(Qt::IBeamCursor);
      break;
    case crArrow:
      window_->setCursor(Qt::ArrowCursor);
      break;
    default:
      window_->unsetCursor();
      break;
  }
}

void TForm::ApplyApplicationTitle() {
  // Every shown window carries the program's title and icon, so the taskbar entry reads the
  // same whichever window holds it.
  if (!Application->Title().isEmpty() && border_style_ == TFormBorderStyle::bsNone)
    window_->setWindowTitle(Application->Title());
  if (!Application->Icon().isNull()) window_->setWindowIcon(Application->Icon());
}

void TForm::AddControl(TControl* control) { controls_.emplace_back(control); }

void TForm::ArrangeStacking() {
  // Windowed controls lie above the pictures and hot spots whatever their order of creation.
  for (auto& control : controls_)
    if (control->IsWindowed() && control->Widget()) control->Widget()->raise();
}

void TForm::CenterOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const int left = std::max(0, (area.width() - Width()) / 2);
  const int top = std::max(0, (area.height() - Height()) / 2);
  window_->move(area.left() + left, area.top() + top);
}

void TForm::SetFullScreen(bool on) {
  if (on == FullScreen()) return;
  // The state, not showFullScreen(): a hidden window stays hidden and takes it when shown.
  if (on) {
    normal_geometry_ = window_->geometry();
    window_->setWindowState(window_->windowState() | Qt::WindowFullScreen);
  } else {
    window_->setWindowState(window_->windowState() & ~Qt::WindowFullScreen);
    window_->setGeometry(normal_geometry_);
  }
}

bool TForm::FullScreen() const { return window_->windowState() & Qt::WindowFullScreen; }

void TForm::Resized() { Fire(OnResize, static_cast<TObject*>(this)); }

void TForm::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (!visible) {
    visible_ = false;
    window_->hide();
    Application->Desktop().FormHidden(this);
    return;
  }
  visible_ = true;
  Fire(OnShow, static_cast<TObject*>(this));
  // A show handler that hid its own window again has the last word.
  if (!visible_) return;
  if (!shown_before_) {
    shown_before_ = true;
    ArrangeStacking();
    if (position_ == TPosition::poScreenCenter) CenterOnScreen();
  }
  show_serial_ = Application->NextShowSerial();
  window_->show();
  if (pending_focus_) {
    pending_focus_->setFocus(Qt::OtherFocusReason);
    pending_focus_.clear();
  }
}

void TForm::Show() {
  SetVisible(true);
  if (visible_) Activate();
}

void TForm::Hide() { SetVisible(false); }

void TForm::Activate() {
  window_->raise();
  window_->activateWindow();
}

bool TForm::Enabled() const { return window_->isEnabled(); }
void TForm::SetEnabled(bool enabled) { window_->setEnabled(enabled); }

void TForm::SetModalResult(TModalResult result) {
  modal_result_ = result;
  if (loop_ && result != mrNone) loop_->exit();
}

void TForm::Close() {
  if (Modal()) {
    SetModalResult(mrCancel);
    return;
  }
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  if (this == Application->MainForm())
    Application->Terminate();
  else if (action == TCloseAction::caMinimize)
    Application->Minimize();
  else
    Hide();
}

void TForm::WindowCloseRequested() {
  if (Enabled()) Application->Dispatch([this] { Close(); });
}

void TForm::EndModalLoop() {
  if (loop_) loop_->exit();
}

bool TForm::CloseModal() {
  TCloseAction action = TCloseAction::caHide;
  const bool ran = Application->Dispatch([&] {
    if (OnClose) OnClose(this, action);
  });
  // A close handler that fails or answers caNone keeps the window open and modal.
  return ran && action != TCloseAction::caNone;
}

TModalResult TForm::ShowModal() {
  if (visible_ || loop_) throw Exception("Cannot make a visible window modal");
  TForm* active_before = Application->ActiveForm();
  std::vector<TForm*> disabled;
  // Disabling a window takes the focus from its control; it comes back to the same control.
  std::vector<QPointer<QWidget>> focus_before;
  for (const auto& form : Application->Forms()) {
    if (form.get() != this && form->Visible() && form->Enabled()) {
      focus_before.emplace_back(form->Widget()->focusWidget());
      form->SetEnabled(false);
      disabled.push_back(form.get());
    }
  }
  QEventLoop loop;
  loop_ = &loop;
  modal_result_ = mrNone;
  Application->ModalStarted(this);
  Show();
  for (;;) {
    if (modal_result_ == mrNone && !Application->Terminated()) loop.exec();
    if (Application->Terminated()) {
      modal_result_ = mrCancel;
      break;
    }
    if (modal_result_ != mrNone && CloseModal()) break;
    modal_result_ = mrNone;
  }
  loop_ = nullptr;
  Hide();
  Application->ModalEnded(this);
  for (std::size_t i = 0; i < disabled.size(); ++i) {
    disabled[i]->SetEnabled(true);
    if (focus_before[i]) focus_before[i]->setFocus(Qt::OtherFocusReason);
  }
  // The window manager would hand the focus to whichever window it likes; the window that was
  // active when this one opened gets it back.
  if (active_before && active_before->Visible() && active_before->Enabled())
    active_before->Activate();
  return modal_result_;
}

TControl* TForm::GraphicControlAt(QPointF position) const {
  // The pixel under the pointer is the one whose square holds the point; at a fractional scale
  // the toolkit's rounding would hand the right half of a pixel to its neighbour.
  const QPoint pixel(static_cast<int>(std::floor(position.x())),
                     static_cast<int>(std::floor(position.y())));
  const QObjectList& children = window_->children();
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    auto* widget = qobject_cast<QWidget*>(*it);
    if (!widget || !widget->isVisible() || !widget->geometry().contains(pixel)) continue;
    for (const auto& control : controls_)
      if (control->Widget() == widget) {
        if (control->IsWindowed()) return nullptr;
        return control.get();
      }
  }
  return nullptr;
}

namespace {

// Whether a control takes the focus from the keyboard now.
bool TakesFocus(const TControl& control) {
  const QWidget* w = control.Widget();
  return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// Reading order: lines from the top, a control joining the line of the one that opened it when
// its middle lies within that one's height (or that one's middle within its own); along a line,
// from the side it is read from.
std::vector<TControl*> InReadingOrder(std::vector<TControl*> controls, TBiDiMode reading) {
  std::stable_sort(controls.begin(), controls.end(), [](const TControl* a, const TControl* b) {
    return a->BoundsRect().top() < b->BoundsRect().top();
  });
  const auto same_line = [](QRect a, QRect b) {
    return (a.center().y() >= b.top() && a.center().y() <= b.bottom()) ||
           (b.center().y() >= a.top() && b.center().y() <= a.bottom());
  };
  std::vector<TControl*> ordered;
  for (std::size_t start = 0; start < controls.size();) {
    std::size_t end = start + 1;
    while (end < controls.size() &&
           same_line(controls[start]->BoundsRect(), controls[end]->BoundsRect()))
      ++end;
    std::stable_sort(controls.begin() + static_cast<std::ptrdiff_t>(start),
                     controls.begin() + static_cast<std::ptrdiff_t>(end),
                     [reading](const TControl* a, const TControl* b) {
                       return reading == TBiDiMode::bdRightToLeft
                                  ? a->BoundsRect().right() > b->BoundsRect().right()
                                  : a->BoundsRect().left() < b->BoundsRect().left();
                     });
    ordered.insert(ordered.end(), controls.begin() + static_cast<std::ptrdiff_t>(start),
                   controls.begin() + static_cast<std::ptrdiff_t>(end));
    start = end;
  }
  return ordered;
}

}  // namespace

bool TForm::FocusNeighbour(bool next, bool graphic_only) {
  std::vector<TControl*> candidates;
  for (const auto& control : controls_)
    if (TakesFocus(*control) && (!graphic_only || !control->IsWindowed()))
      candidates.push_back(control.get());
  if (candidates.empty()) return false;
  if (reading_) candidates = InReadingOrder(std::move(candidates), *reading_);
  const QWidget* focus = QApplication::focusWidget();
  auto current = std::find_if(candidates.begin(), candidates.end(), [focus](TControl* c) {
    return focus && (c->Widget() == focus || c->Widget()->isAncestorOf(focus));
  });
  std::ptrdiff_t index = 0;
  const auto count = static_cast<std::ptrdiff_t>(candidates.size());
  if (current == candidates.end())
    index = next ? 0 : count - 1;
  else
    index = ((current - candidates.begin()) + (next ? 1 : count - 1)) % count;
  candidates[static_cast<std::size_t>(index)]->Widget()->setFocus(next ? Qt::TabFocusReason
                                                                       : Qt::BacktabFocusReason);
  return true;
}

void TForm::MouseMoved(QPointF position, TShiftState shift) {
  TControl* control = GraphicControlAt(position);
  if (control != hovered_) {
    TControl* left = hovered_;
    hovered_ = control;
    if (left) left->MouseLeave();
  }
  if (control) {
    const QPointF local = position - QPointF(control->Widget()->pos());
    control->MouseMove(shift, static_cast<int>(std::floor(local.x())),
                       static_cast<int>(std::floor(local.y())));
  }
}

void TForm::MousePressed(QPointF position) { pressed_ = GraphicControlAt(position); }

void TForm::MouseReleased(QPointF position) {
  TControl* pressed = pressed_;
  pressed_ = nullptr;
  if (!pressed) return;
  // A click is a press and a release of the left button over the same control.
  const QPoint pixel(static_cast<int>(std::floor(position.x())),
                     static_cast<int>(std::floor(position.y())));
  if (pressed->Widget()->geometry().contains(pixel)) pressed->Click();
}

void TForm::MouseLeft() {
  TControl* left = hovered_;
  hovered_ = nullptr;
  if (left) left->MouseLeave();
}

void TForm::PreviewKey(Word& key, TShiftState shift) {
  if (OnKeyDown) Fire(OnKeyDown, static_cast<TObject*>(this), key, shift);
}

void TForm::SetTopmostWithoutActivating() {
  if (made_topmost_ || form_style_ == TFormStyle::fsStayOnTop) {
    made_topmost_ = true;
    return;
  }
  made_topmost_ = true;
  // A hidden window takes the state at its next map; a shown one is asked of the window manager.
  if (window_->isVisible()) ewmh::RequestState(window_.get(), ewmh::State::StaysAbove, true);
}

}  // namespace platform
