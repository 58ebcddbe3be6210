#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/core/Control.h"

class QLabel;

namespace platform {

// A plain rectangle showing a caption of one or more lines, centred, in its colour and face,
// over the controls it lies on. Its widget is made when it is first shown, so a panel that is
// never shown costs nothing.
class TPanel : public TControl {
 public:
  TPanel(TForm* owner, const QString& name);
  ~TPanel() override;
  QWidget* Widget() const override;

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  void SetVisible(bool visible) override;
  void SetColor(TColor color) override;
  void SetFont(const TFont& font) override;
  void SetFontColor(TColor color);

 private:
  void Make();

  TForm* owner_;
  std::unique_ptr<QLabel> label_;
  QString caption_;
  std::optional<TColor> color_;
  std::optional<TColor> font_color_;
  std::optional<TFont> font_;
};

}  // namespace platform
