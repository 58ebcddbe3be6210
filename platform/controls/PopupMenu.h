#pragma once

#include <QKeySequence>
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
  // The key that chooses the item: shown beside its caption, and it chooses the item in the
  // control whose menu it is as well as in the open menu.
  void SetShortCut(const QKeySequence& key) { shortcut_ = key; }
  const QKeySequence& ShortCut() const { return shortcut_; }
  TNotifyEvent OnClick;

 private:
  QString name_;
  QString caption_;
  QKeySequence shortcut_;
};

// A context menu, right to left; a control shows it at the pointer when the user asks for its
// menu with the mouse, at its caret with the keyboard (Shift+F10, the Menu key).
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
  // Chooses the item whose key this is; false when none has it.
  bool ChooseByKey(const QKeySequence& key) const;

 private:
  QString name_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
  std::optional<TFont> font_;
};

}  // namespace platform
