#include "platform/controls/PopupMenu.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Form.h"

namespace platform {

namespace {

// The toolkit's style sets a right-to-left menu's captions from the left edge of their column,
// away from the check column mirrored to the right; they are set here against that column, as
// a right-to-left menu reads.
class CaptionsToTheRight : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || item->direction != Qt::RightToLeft ||
        item->menuItemType != QStyleOptionMenuItem::Normal || item->text.isEmpty()) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    QStyleOptionMenuItem bare = *item;
    bare.text.clear();
    QProxyStyle::drawControl(element, &bare, painter, widget);
    // Where a left-to-right item's caption starts: the check column and the item's margins.
    const int column = std::max(item->maxIconWidth, 20) + 8;
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    painter->save();
    painter->setFont(item->font);
    painter->setPen(item->palette.color(enabled ? QPalette::Normal : QPalette::Disabled,
                                        selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect line = item->rect.adjusted(column, 0, -column, 0);
    painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      item->text.section(u'\t', 0, 0));
    // The item's key stands at the other end of its line, read left to right as keys are.
    const QString key = item->text.section(u'\t', 1);
    if (!key.isEmpty()) {
      painter->setLayoutDirection(Qt::LeftToRight);
      painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, key);
    }
    painter->restore();
  }
};

}  // namespace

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
  auto* style = new CaptionsToTheRight;
  style->setParent(menu);
  menu->setStyle(style);
  if (font_) menu->setFont(ToQFont(*font_));
  for (const auto& item : items_) {
    TMenuItem* raw = item.get();
    QAction* action = menu->addAction(raw->Caption());
    if (!raw->ShortCut().isEmpty()) {
      action->setShortcut(raw->ShortCut());
      action->setShortcutVisibleInContextMenu(true);
    }
    QObject::connect(action, &QAction::triggered,
                     [raw] { Fire(raw->OnClick, static_cast<TObject*>(raw)); });
  }
  return menu;
}

bool TPopupMenu::ChooseByKey(const QKeySequence& key) const {
  for (const auto& item : items_)
    if (!item->ShortCut().isEmpty() && item->ShortCut().matches(key) == QKeySequence::ExactMatch) {
      Fire(item->OnClick, static_cast<TObject*>(item.get()));
      return true;
    }
  return false;
}

}  // namespace platform
