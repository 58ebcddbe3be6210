#pragma once

#include <memory>

#include "platform/core/Control.h"

class QLineEdit;

namespace platform {

class DeferredWidget;

// A one-line text box. Its toolkit editor is made at the first showing.
class TEdit : public TControl {
 public:
  TEdit(TForm* owner, const QString& name);
  ~TEdit() override;
  QWidget* Widget() const override;
  // The editor, made now if it was not.
  QLineEdit* LineEdit() const;

  QString Text() const;
  void SetText(const QString& text);
  void SetFlat(bool flat);

 private:
  std::unique_ptr<DeferredWidget> host_;
  QString text_;  // until the editor exists
  bool flat_ = false;
};

}  // namespace platform
