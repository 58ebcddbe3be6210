/*
 * Keeps a panel's caption, colours and font as plain values until the first SetVisible(true)
 * builds the label from them. Later setters store the value and update the label too, so settings
 * may come before or after the first showing.
 */
#include "platform/controls/Panel.h"

#include <QLabel>
#include <QPalette>

#include "platform/core/Form.h"

namespace platform {

TPanel::TPanel(TForm* owner, const QString& name) : TControl(owner, name), owner_(owner) {
  TControl::SetVisible(false);
}

TPanel::~TPanel() = default;

QWidget* TPanel::Widget() const { return label_.get(); }

void TPanel::Make() {
  label_ = std::make_unique<QLabel>(caption_, owner_->Widget());
  label_->setObjectName(Name());
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  label_->setGeometry(BoundsRect());
  // Repeated for the base now that Widget() has a label to return; until label_ was set above, it
  // returned null.
  TControl::SetBiDiMode(BiDiMode());
  if (color_) TControl::SetColor(*color_);
  if (font_) label_->setFont(ToQFont(*font_));
  if (font_color_) {
    // Changing one role in a copy of the palette keeps the label's other colours, such as a
    // background set before.
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, ToQColor(*font_color_));
    label_->setPalette(palette);
  }
}

void TPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  if (label_) label_->setText(caption);
}

void TPanel::SetVisible(bool visible) {
  // Made before the base call, so that Widget() is no longer null when the base shows the panel.
  if (visible && !label_) Make();
  TControl::SetVisible(visible);
  // Raised at each showing, since sibling widgets made or raised in the meantime would otherwise
  // cover it.
  if (visible && label_) label_->raise();
}

void TPanel::SetColor(TColor color) {
  color_ = color;
  TControl::SetColor(color);
}

void TPanel::SetFont(const TFont& font) {
  font_ = font;
  if (label_) label_->setFont(ToQFont(font));
}

void TPanel::SetFontColor(TColor color) {
  font_color_ = color;
  if (!label_) return;
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  label_->setPalette(palette);
}

}  // namespace platform
