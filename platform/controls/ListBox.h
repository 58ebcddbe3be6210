#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "platform/core/Control.h"

class QListWidget;

namespace platform {

class TListBox;

class TListBoxItems {
 public:
  explicit TListBoxItems(TListBox* owner) : owner_(owner) {}
  void Add(const QString& item);
  // Appends many lines at once, with a single relayout.
  void AddStrings(const QStringList& items);
  void Clear();
  int Count() const;
  QString operator[](int index) const;

 private:
  TListBox* owner_;
};

// A single-selection list. OnClick runs when the user changes the selected item, with the mouse
// or the keyboard; a change made by code raises nothing. OnDblClick runs for a double click on an
// item and for Space on the chosen one, the keyboard's way of opening it.
class TListBox : public TControl {
 public:
  TListBox(TForm* owner, const QString& name);
  ~TListBox() override;
  QWidget* Widget() const override;
  QListWidget* List() const { return list_.get(); }

  TListBoxItems* Items() { return &items_; }
  int ItemIndex() const;
  void SetItemIndex(int index);
  void SetItemHeight(int height);
  void SetFlat(bool flat);
  void SetColor(TColor color) override;
  void SetBiDiMode(TBiDiMode mode) override;
  // What the user's choice of a line does: it becomes the selected line (OnClick when it
  // changes or is chosen again), and with open it is opened too (OnDblClick).
  void ChooseItem(int index, bool open);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

 private:
  // Watches the list's viewport for presses and the list itself for Space.
  struct PressWatch : QObject {
    TListBox* owner = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override;
  };

  std::unique_ptr<QListWidget> list_;
  TListBoxItems items_;
  PressWatch press_watch_;
  bool changing_by_code_ = false;
  bool changed_by_press_ = false;
  int item_height_ = 13;
};

}  // namespace platform
