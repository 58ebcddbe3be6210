/*
 * Presents a list box to assistive technology as a list with one child interface for each row. A
 * factory installed with the first ListBoxWidget answers Qt's request for a widget's interface
 * with a ListBoxAccessible, which makes row interfaces on demand and keeps their ids in Qt's
 * accessibility cache. A row interface holds just the list and a row number, so text, place and
 * state are read from the current item at each question. Actions go back through the event loop to
 * TListBox::ChooseItem.
 */
#include "platform/controls/ListBoxWidget.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "platform/controls/ListBox.h"

namespace platform {

namespace {

const QString kActivate = QStringLiteral("activate");

// One line of the list, by its row.
class ListItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ListItemAccessible(ListBoxWidget* list, int row) : list_(list), row_(row) {}

  // An interface outlives its line: the one for row 5 turns invalid when the list shrinks to 3
  // lines, and valid again, speaking for the new line, once there are 6.
  bool isValid() const override { return list_ && row_ < list_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    const QListWidgetItem* item = Item();
    return item && t == QAccessible::Name ? item->text() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const QListWidgetItem* item = Item();
    if (!item) return {};
    const QRect local = list_->visualItemRect(item);
    // Item rectangles are in the viewport's coordinates, so the viewport does the mapping; the
    // list's own origin can differ by its frame.
    return QRect(list_->viewport()->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    const QListWidgetItem* item = Item();
    if (!item) {
      state.invalid = true;
      return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = item->isSelected();
    state.focused = list_->hasFocus() && list_->currentRow() == row_;
    state.invisible = !list_->viewport()->rect().intersects(list_->visualItemRect(item));
    state.offscreen = state.invisible;
    return state;
  }
  // The cast matters: the action base lies at another address than the object's start, and the
  // caller takes the void pointer for exactly that base.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {toggleAction(), kActivate}; }
  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == kActivate) return {QStringLiteral("Space")};
    return {};
  }
  void doAction(const QString& action) override {
    if (!list_ || (action != toggleAction() && action != kActivate)) return;
    const bool open = action == kActivate;
    const int row = row_;
    QPointer<ListBoxWidget> list = list_;
    // The lambda captures no part of this interface, which the list's accessible may delete before
    // the timer fires. The row is checked again because lines can go in the meantime: an action on
    // row 4 does nothing if the list has been cleared by then.
    QTimer::singleShot(0, list_.data(), [list, row, open] {
      if (list && row < list->count()) list->Owner()->ChooseItem(row, open);
    });
  }

 private:
  QListWidgetItem* Item() const { return list_ ? list_->item(row_) : nullptr; }

  QPointer<ListBoxWidget> list_;
  int row_;
};

// The list: its lines are its children, one interface per row kept for as long as the list.
class ListBoxAccessible : public QAccessibleWidget {
 public:
  explicit ListBoxAccessible(ListBoxWidget* list) : QAccessibleWidget(list, QAccessible::List) {}
  // The cache owns the registered interfaces, so they are deleted through their ids; an id of 0
  // marks a row nobody has asked for.
  ~ListBoxAccessible() override {
    for (QAccessible::Id id : rows_)
      if (id) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return List()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= List()->count()) return nullptr;
    const auto row = static_cast<std::size_t>(index);
    // Slots are added up to the row asked for: a first request for row 7 makes eight, seven of
    // them still 0. They stay when the list shrinks, so a row keeps one interface, which
    // indexOfChild relies on to compare pointers.
    if (row >= rows_.size()) rows_.resize(row + 1, 0);
    if (!rows_[row])
      rows_[row] = QAccessible::registerAccessibleInterface(new ListItemAccessible(List(), index));
    return QAccessible::accessibleInterface(rows_[row]);
  }
  // Finds just the interfaces child() has made; one whose row is now past the end gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t row = 0; row < rows_.size(); ++row)
      if (rows_[row] && QAccessible::accessibleInterface(rows_[row]) == child &&
          static_cast<int>(row) < List()->count())
        return static_cast<int>(row);
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = List()->viewport()->mapFromGlobal(QPoint(x, y));
    const QListWidgetItem* item = List()->itemAt(local);
    return item ? child(List()->row(item)) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return List()->hasFocus() && List()->currentRow() >= 0 ? child(List()->currentRow()) : nullptr;
  }

 private:
  ListBoxWidget* List() const { return static_cast<ListBoxWidget*>(widget()); }

  mutable std::vector<QAccessible::Id> rows_;
};

QAccessibleInterface* ListBoxAccessibleFactory(const QString&, QObject* object) {
  if (auto* list = qobject_cast<ListBoxWidget*>(object)) return new ListBoxAccessible(list);
  return nullptr;
}

}  // namespace

ListBoxWidget::ListBoxWidget(TListBox* owner, QWidget* parent)
    : QListWidget(parent), owner_(owner) {
  // The static's initializer runs once, at the first construction; installFactory returns nothing,
  // so the comma supplies the value.
  static const bool factory_installed =
      (QAccessible::installFactory(ListBoxAccessibleFactory), true);
  (void)factory_installed;
}

}  // namespace platform
