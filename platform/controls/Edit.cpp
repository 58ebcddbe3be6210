/*
 * Text and frame setting live in the fields until the editor is made, and in the QLineEdit from
 * then on, so the accessors first ask the host whether it exists. Reading or setting them does not
 * make the editor; LineEdit() does.
 */
#include "platform/controls/Edit.h"

#include <QLineEdit>

#include "platform/controls/DeferredWidget.h"
#include "platform/core/Form.h"

namespace platform {

TEdit::TEdit(TForm* owner, const QString& name)
    : TControl(owner, name),
      host_(std::make_unique<DeferredWidget>(owner->Widget(), [this](QWidget* host) {
        // Runs when the editor is made, not at construction, so it picks up what SetText and
        // SetFlat stored meanwhile.
        auto* edit = new QLineEdit(text_, host);
        edit->setFrame(!flat_);
        return edit;
      })) {
  host_->setObjectName(name);
}

TEdit::~TEdit() = default;

QWidget* TEdit::Widget() const { return host_.get(); }

QLineEdit* TEdit::LineEdit() const { return static_cast<QLineEdit*>(host_->Content()); }

QString TEdit::Text() const {
  const auto* edit = static_cast<const QLineEdit*>(host_->ContentIfMade());
  return edit ? edit->text() : text_;
}

void TEdit::SetText(const QString& text) {
  if (auto* edit = static_cast<QLineEdit*>(host_->ContentIfMade()))
    edit->setText(text);
  else
    text_ = text;
}

void TEdit::SetFlat(bool flat) {
  flat_ = flat;
  if (auto* edit = static_cast<QLineEdit*>(host_->ContentIfMade())) edit->setFrame(!flat);
}

}  // namespace platform
