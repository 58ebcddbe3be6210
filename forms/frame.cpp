/*
 * Builds the borderless, centred, right-to-left base of the skinned windows and the helpers their
 * constructors and show handlers call. The base leaves Image1 null, so a derived constructor has
 * to create it before LoadSkin runs.
 */
#include "forms/frame.h"

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/face.h"
#include "platform/system/JpegDecoder.h"
#include "platform/system/Resources.h"

using namespace platform;

TSkinnedForm::TSkinnedForm(const QString& name) : TForm(name) {
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetPosition(TPosition::poScreenCenter);
  ApplyMessageStyle();
  SetReadingOrder(TBiDiMode::bdRightToLeft);
}

void TSkinnedForm::LoadSkin(int n) {
  const QString file = content::TempFile(QString::number(n) + QStringLiteral(".jpg"));
  content::ExtractPlain(QStringLiteral("jpg"), QStringLiteral("image") + QString::number(n), file);
  Image1->Picture()->LoadFromFile(file);
  content::DeleteTempFile(file);
}

void TSkinnedForm::DecodeSkinAhead(int n) {
  // A picture that is not found is passed over silently: no decoding starts and nothing is
  // reported here.
  if (const ResourceEntry* skin =
          FindResource(QStringLiteral("jpg"), QStringLiteral("image") + QString::number(n)))
    DecodeJpegAhead(skin->data, skin->size);
}

TLabel* TSkinnedForm::HotSpot(const QString& name, QRect rect, TNotifyEvent click,
                              TMouseMoveEvent move, TNotifyEvent leave) {
  auto* label = new TLabel(this, name);
  label->SetBounds(rect.x(), rect.y(), rect.width(), rect.height());
  // The handlers come by value, so a caller can pass the same move and leave to several hot spots.
  label->OnClick = std::move(click);
  label->OnMouseMove = std::move(move);
  label->OnMouseLeave = std::move(leave);
  return label;
}

void TSkinnedForm::CloseOnEscape(TLabel* close) {
  // The lambda keeps the bare pointer, so the label has to live as long as the key binding.
  BindKey(QKeySequence(Qt::Key_Escape), [close](TObject*) { close->Click(); });
}
