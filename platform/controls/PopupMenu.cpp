#include "platform/controls/PopupMenu.h"

#include <QMenu>

#include "platform/core/Application.h"
#include "platform/core/Form.h"

namespace platform {

TPopupMenu::TPopupMenu(TForm* owner, const QString& name) : name_(name) {
  if (owner) owner->AddComponent(this);
}

TPopupMenu::~TPopupMenu() = default;

TMenuItem* TPopupMenu::Add(const QString& name, const QString& caption) {
  items_.push_back(std::make_unique<TMenuItem>(name, caption));
  return items_.back().get();
}

QMenu* TPopupMenu::BuildMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  menu->setLayoutDirection(Qt::RightToLeft);
  if (font_) menu->setFont(ToQFont(*font_));
  for (const auto& item : items_) {
    TMenuItem* raw = item.get();
    QObject::connect(menu->addAction(raw->Caption()), &QAction::triggered,
                     [raw] { Fire(raw->OnClick, static_cast<TObject*>(raw)); });
  }
  return menu;
}

}  // namespace platform
