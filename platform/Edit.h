/*
 * Declares a text field that owns its QLineEdit and also hands it out, unowned, to callers needing
 * Qt directly.
 */
#pragma once

#include <memory>

#include "platform/Control.h"

class QLineEdit;

namespace platform {

class TEdit : public TControl {
 public:
  TEdit(TForm* owner, const QString& name);
  ~TEdit() override;
  QWidget* Widget() const override;
  QLineEdit* LineEdit() const { return edit_.get(); }

  QString Text() const;
  void SetText(const QString& text);
  void SetFlat(bool flat);

 private:
  std::unique_ptr<QLineEdit> edit_;
};

}  // namespace platform
