#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/Font.h"

class QMenu;
class QWidget;

namespace platform {

class TForm;

class TMenuItem : public TObject {
 public:
  TMenuItem(const QString& name, const QString& caption) : name_(name), caption_(caption) {}
  const QString& Name() const { return name_; }
  const QString& Caption() const { return caption_; }
  TNotifyEvent OnClick;

 private:
  QString name_;
  QString caption_;
};

// A context menu, right to left; a control shows it at the pointer when the user asks for its
// menu.
class TPopupMenu : public TObject {
 public:
  TPopupMenu(TForm* owner, const QString& name);
  ~TPopupMenu() override;
  TMenuItem* Add(const QString& name, const QString& caption);
  const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
  // The face of its items; without one the menu keeps the toolkit's.
  void SetFont(const TFont& font) { font_ = font; }
  // Builds the toolkit menu for one showing; the caller owns it.
  QMenu* BuildMenu(QWidget* parent) const;

 private:
  QString name_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
  std::optional<TFont> font_;
};

}  // namespace platform
