#include "platform/controls/ListBox.h"

#include <QEvent>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Form.h"

namespace platform {

namespace {

// Rows at least as tall as the layout's item height; a style sheet would do the same at the
// price of a style engine made during start-up.
class RowHeight : public QStyledItemDelegate {
 public:
  RowHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return {size.width(), std::max(size.height(), height_)};
  }

 private:
  int height_;
};

}  // namespace

void TListBoxItems::Add(const QString& item) { AddStrings({item}); }

void TListBoxItems::AddStrings(const QStringList& items) {
  QListWidget* list = owner_->List();
  const QSignalBlocker quiet(list);
  list->setUpdatesEnabled(false);
  list->addItems(items);
  list->setUpdatesEnabled(true);
}

void TListBoxItems::Clear() {
  const QSignalBlocker quiet(owner_->List());
  owner_->List()->clear();
}

int TListBoxItems::Count() const { return owner_->List()->count(); }

QString TListBoxItems::operator[](int index) const {
  const QListWidgetItem* item = owner_->List()->item(index);
  return item ? item->text() : QString();
}

TListBox::TListBox(TForm* owner, const QString& name)
    : TControl(owner, name), list_(std::make_unique<QListWidget>(owner->Widget())), items_(this) {
  press_watch_.owner = this;
  list_->setObjectName(name);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(true);
  list_->setCursor(Qt::ArrowCursor);
  QObject::connect(list_.get(), &QListWidget::currentRowChanged, [this](int) {
    if (changing_by_code_) return;
    changed_by_press_ = true;
    Fire(OnClick, static_cast<TObject*>(this));
  });
  // A click on the item that is already selected counts as choosing it again.
  list_->viewport()->installEventFilter(&press_watch_);
  QObject::connect(list_.get(), &QListWidget::itemPressed, [this](QListWidgetItem*) {
    if (!changed_by_press_) Fire(OnClick, static_cast<TObject*>(this));
    changed_by_press_ = false;
  });
  QObject::connect(list_.get(), &QListWidget::itemDoubleClicked,
                   [this](QListWidgetItem*) { Fire(OnDblClick, static_cast<TObject*>(this)); });
}

bool TListBox::PressWatch::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) owner->changed_by_press_ = false;
  return false;
}

TListBox::~TListBox() = default;

QWidget* TListBox::Widget() const { return list_.get(); }

int TListBox::ItemIndex() const { return list_->currentRow(); }

void TListBox::SetItemIndex(int index) {
  changing_by_code_ = true;
  if (index < 0 || index >= list_->count()) {
    list_->setCurrentRow(-1);
    list_->clearSelection();
  } else {
    list_->setCurrentRow(index);
  }
  changing_by_code_ = false;
}

void TListBox::SetItemHeight(int height) {
  item_height_ = height;
  list_->setItemDelegate(new RowHeight(height, list_.get()));
}

void TListBox::SetFlat(bool flat) {
  list_->setFrameShape(flat ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TListBox::SetColor(TColor color) {
  TControl::SetColor(color);
  list_->viewport()->setAutoFillBackground(true);
}

void TListBox::SetBiDiMode(TBiDiMode mode) { TControl::SetBiDiMode(mode); }

}  // namespace platform
