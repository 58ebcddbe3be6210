/*
 * Passes the mouse that reaches a hot spot on to its event handlers and keeps the widget's hover
 * mark in step: MouseMove turns it on and MouseLeave off, each before its handler runs.
 */
#include "platform/controls/Label.h"

#include "platform/controls/HotSpotWidget.h"
#include "platform/core/Application.h"
#include "platform/core/Form.h"

namespace platform {

TLabel::TLabel(TForm* owner, const QString& name)
    : TControl(owner, name), widget_(std::make_unique<HotSpotWidget>(this, owner->Widget())) {
  widget_->setObjectName(name);
}

// Defined here because unique_ptr needs the complete HotSpotWidget to delete it, and the header
// only declares that class.
TLabel::~TLabel() = default;

QWidget* TLabel::Widget() const { return widget_.get(); }

void TLabel::MouseMove(TShiftState shift, int x, int y) {
  widget_->SetHovered(true);
  Fire(OnMouseMove, static_cast<TObject*>(this), shift, x, y);
}

void TLabel::MouseLeave() {
  widget_->SetHovered(false);
  Fire(OnMouseLeave, static_cast<TObject*>(this));
}

void TLabel::Click() { Fire(OnClick, static_cast<TObject*>(this)); }

}  // namespace platform
