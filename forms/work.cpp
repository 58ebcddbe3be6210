/*
 * Builds the form around one rich-text control, placed and put first in tab order.
 */
#include "forms/work.h"

using namespace platform;

TForm1* Form1 = nullptr;

TForm1::TForm1() : TForm(QStringLiteral("Form1")) {
  SetClientSize(812, 586);
  SetColor(clBtnFace);
  RichEdit1 = new TRichEdit(this, QStringLiteral("RichEdit1"));
  RichEdit1->SetBounds(64, 65, 665, 169);
  RichEdit1->SetTabOrder(0);
}
