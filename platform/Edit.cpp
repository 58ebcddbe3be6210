/*
 * Forwards the control's calls to a QLineEdit placed on the form's widget; the text is held there
 * alone, with no second copy to keep in step.
 */
#include "platform/Edit.h"

#include <QLineEdit>

#include "platform/Form.h"

namespace platform {

TEdit::TEdit(TForm* owner, const QString& name)
    : TControl(owner, name), edit_(std::make_unique<QLineEdit>(owner->Widget())) {
  edit_->setObjectName(name);
}

TEdit::~TEdit() = default;

QWidget* TEdit::Widget() const { return edit_.get(); }

QString TEdit::Text() const { return edit_->text(); }

void TEdit::SetText(const QString& text) { edit_->setText(text); }

void TEdit::SetFlat(bool flat) { edit_->setFrame(!flat); }

}  // namespace platform
