#include "tests/print/PrintFixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "content/TempDir.h"
#include "forms/book.h"
#include "platform/controls/RichEdit.h"
#include "platform/richview/FontMap.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

bool LoadReader(const QString& text) {
  const QString file = content::TempFile(QStringLiteral("fixture.txt"));
  content::EnsureTempDir();
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(ToCp1256(text));
  out.close();
  bookf->RichEdit1->Lines()->LoadFromFile(file);
  return true;
}

void ClickPrint() {
  QWidget* spot = bookf->Label5->Widget();
  QTest::mouseClick(spot, Qt::LeftButton, {}, spot->rect().center());
}

QString ArabicParagraphs(int paragraphs, int words_each, QStringList* words) {
  const QStringList vocabulary = {QStringLiteral("الكتاب"),  QStringLiteral("صديق"),
                                  QStringLiteral("القراءة"), QStringLiteral("المكتبة"),
                                  QStringLiteral("الورق"),   QStringLiteral("الحبر"),
                                  QStringLiteral("الناسخ"),  QStringLiteral("المعرفة"),
                                  QStringLiteral("رحلة"),    QStringLiteral("الكلمات")};
  QStringList lines;
  for (int p = 0; p < paragraphs; ++p) {
    QStringList line;
    for (int w = 0; w < words_each; ++w) line << vocabulary[(p * 7 + w * 3) % vocabulary.size()];
    if (words) *words += line;
    lines << line.join(u' ');
  }
  return lines.join(QStringLiteral("\r\n"));
}

QStringList Words(const QString& text) {
  static const QRegularExpression separators(
      QStringLiteral("[\\s\\x{200e}\\x{200f}\\x{202a}-\\x{202e}]+"));
  return text.normalized(QString::NormalizationForm_KC).split(separators, Qt::SkipEmptyParts);
}

ScopedReadableFace::ScopedReadableFace() : previous_(platform::FontMap::BookFace()) {
  platform::TRichEdit::SetBookFace(QStringLiteral("DejaVu Sans"));
}

ScopedReadableFace::~ScopedReadableFace() { platform::TRichEdit::SetBookFace(previous_); }

}  // namespace testing_support
