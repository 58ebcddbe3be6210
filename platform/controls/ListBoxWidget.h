#pragma once

#include <QListWidget>

namespace platform {

class TListBox;

// The toolkit widget of a list box. To assistive technology it is a list whose lines are list
// items with two actions: "Toggle" chooses the line, as a click on it does, and "activate"
// chooses and opens it, as a double click does. Both run from the event loop once the action
// has been answered, since opening a line may open a window.
class ListBoxWidget : public QListWidget {
  Q_OBJECT
 public:
  ListBoxWidget(TListBox* owner, QWidget* parent);
  TListBox* Owner() const { return owner_; }

 private:
  TListBox* owner_;
};

}  // namespace platform
