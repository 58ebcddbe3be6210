#include "platform/controls/ListBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

#include "platform/controls/ListBoxWidget.h"
#include "platform/core/Application.h"
#include "platform/core/Form.h"

namespace platform {

namespace {

// Letters that reach the highest and the lowest in the scripts a list shows: Latin capitals and
// descenders, the Arabic lam and the dots under yeh and jeem.
const QString kInkSample = QStringLiteral("Hg\u0644\u062C\u064A");

// Rows exactly as tall as the layout's item height; a style sheet would do the same at the price
// of a style engine made during start-up. A face's line (ascent and descent) leaves room for
// stacked marks a list's line rarely has, so a face that fills a short row overflows it when
// centred by its line: its text is placed by its letters instead, which stay inside the row.
class Rows : public QStyledItemDelegate {
 public:
  Rows(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QFontMetricsF metrics(option.font);
    if (metrics.height() <= option.rect.height()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRectF ink = metrics.tightBoundingRect(kInkSample);
    const qreal baseline =
        std::floor(item.rect.top() + (item.rect.height() - ink.height()) / 2 - ink.top());
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRectF line(item.rect.left() + margin, baseline - metrics.ascent(),
                      item.rect.width() - 2 * margin, metrics.height());
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setClipRect(item.rect);
    painter->setFont(item.font);
    painter->setLayoutDirection(item.direction);
    painter->setPen(item.palette.color(
        group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const Qt::Alignment across =
        QStyle::visualAlignment(item.direction, item.displayAlignment & Qt::AlignHorizontal_Mask);
    painter->drawText(line, static_cast<int>(across | Qt::AlignTop | Qt::TextSingleLine),
                      metrics.elidedText(text, Qt::ElideRight, line.width()));
    painter->restore();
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
    : TControl(owner, name),
      list_(std::make_unique<ListBoxWidget>(this, owner->Widget())),
      items_(this) {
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
  list_->installEventFilter(&press_watch_);
  QObject::connect(list_.get(), &QListWidget::itemPressed, [this](QListWidgetItem*) {
    if (!changed_by_press_) Fire(OnClick, static_cast<TObject*>(this));
    changed_by_press_ = false;
  });
  QObject::connect(list_.get(), &QListWidget::itemDoubleClicked,
                   [this](QListWidgetItem*) { Fire(OnDblClick, static_cast<TObject*>(this)); });
}

bool TListBox::PressWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) owner->changed_by_press_ = false;
  if (event->type() == QEvent::FocusIn && watched == owner->list_.get() &&
      owner->list_->currentRow() < 0) {
    // The toolkit makes the first line current when the keyboard brings the focus to a list
    // with none: that is no choice of the user's, and the first arrow key then chooses the
    // first line. The list takes its focus here, the current line left as it was.
    owner->changing_by_code_ = true;
    watched->event(event);
    owner->list_->setCurrentRow(-1);
    owner->changing_by_code_ = false;
    return true;
  }
  if (event->type() == QEvent::KeyPress && watched == owner->list_.get() && owner->OnDblClick) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && !(key->modifiers() & ~Qt::KeypadModifier) &&
        owner->list_->currentItem() && owner->list_->currentItem()->isSelected()) {
      Fire(owner->OnDblClick, static_cast<TObject*>(owner));
      return true;
    }
  }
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

void TListBox::ChooseItem(int index, bool open) {
  if (index < 0 || index >= list_->count()) return;
  if (list_->currentRow() == index)
    Fire(OnClick, static_cast<TObject*>(this));
  else
    list_->setCurrentRow(index);  // raises OnClick as a change by the user
  if (open) Fire(OnDblClick, static_cast<TObject*>(this));
}

void TListBox::SetItemHeight(int height) {
  item_height_ = height;
  list_->setItemDelegate(new Rows(height, list_.get()));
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
