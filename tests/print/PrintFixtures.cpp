/*
 * Feeds the reader known text, clicks its print spot and turns text read back from the PDF into
 * word lists that can be compared with what was put in. Both word splitters fold to the same
 * normal form, so their results can go to the in-order count. The queue setup shares the name of
 * its own queue with an exit handler, and runs ahead of printing because it sets PRINTER in the
 * process's environment.
 */
#include "tests/print/PrintFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "content/TempDir.h"
#include "forms/book.h"
#include "platform/controls/RichEdit.h"
#include "tests/print/Spooler.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

bool LoadReader(const QString& text) {
  const QString file = content::TempFile(QStringLiteral("fixture.txt"));
  content::EnsureTempDir();
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(ToCp1256(text));
  // Closing flushes the buffered bytes, so the load below reads the whole text.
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
    // Steps of 3 through ten words repeat none within ten; paragraph 1 starts at index 7, then 0,
    // then 3.
    for (int w = 0; w < words_each; ++w) line << vocabulary[(p * 7 + w * 3) % vocabulary.size()];
    // Appends to what the caller's list already holds; null means the words aren't wanted.
    if (words) *words += line;
    lines << line.join(u' ');
  }
  return lines.join(QStringLiteral("\r\n"));
}

QStringList Words(const QString& text) {
  static const QRegularExpression separators(
      QStringLiteral("[\\s\\x{200e}\\x{200f}\\x{202a}-\\x{202e}]+"));
  // A direction mark inside a word parts it, as the marks are separators here.
  return text.normalized(QString::NormalizationForm_KC).split(separators, Qt::SkipEmptyParts);
}

QStringList LetterWords(const QString& text) {
  QStringList words;
  QString word;
  for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
    if (c.isLetterOrNumber() || c.isMark()) {
      word += c;
    } else if (!word.isEmpty()) {
      words << word;
      word.clear();
    }
  }
  // Text that ends in a letter has no separator after it to store its last word.
  if (!word.isEmpty()) words << word;
  return words;
}

int WordsInOrder(const QStringList& expected, const QStringList& got) {
  // Bit-parallel over the expected words, one bit per word: a chapter has thousands of words,
  // too many for a table of every pair.
  const qsizetype n = expected.size();
  const qsizetype blocks = (n + 63) / 64;
  QHash<QString, std::vector<quint64>> where;
  for (qsizetype i = 0; i < n; ++i) {
    std::vector<quint64>& bits = where[expected[i]];
    if (bits.empty()) bits.assign(static_cast<std::size_t>(blocks), 0);
    // A repeated word sets one bit for each of its places, so any of them can match.
    bits[static_cast<std::size_t>(i / 64)] |= quint64{1} << (i % 64);
  }
  std::vector<quint64> v(static_cast<std::size_t>(blocks), ~quint64{0});
  for (const QString& word : got) {
    const auto found = where.constFind(word);
    if (found == where.constEnd()) continue;
    const std::vector<quint64>& match = *found;
    quint64 carry = 0;
    for (std::size_t b = 0; b < v.size(); ++b) {
      const quint64 u = v[b] & match[b];
      const quint64 sum = v[b] + u + carry;
      // With a carry in and u all ones the sum wraps round to exactly v[b], which the second test
      // catches.
      carry = (sum < v[b] || (carry && sum == v[b])) ? 1 : 0;
      // A zero bit marks a step in the common length. For expected "a b" and got "b a", b clears
      // bit 1, then a clears bit 0 and sets bit 1 again, leaving one zero: length 1.
      v[b] = sum | (v[b] - u);
    }
  }
  int length = 0;
  // Stops at n, as the spare high bits of the last block stand for no word.
  for (qsizetype i = 0; i < n; ++i)
    if (!(v[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1)) ++length;
  return length;
}

namespace {

// The queue made for this run, removed when it ends.
QByteArray g_own_queue;

void RemoveOwnQueue() {
  if (g_own_queue.isEmpty()) return;
  const int removed = std::system(("lpadmin -x " + g_own_queue + " 2>/dev/null").constData());
  (void)removed;
}

}  // namespace

void RequirePdfQueue() {
  // Other programs may print on the machine's spooler at the same time: as root, the run prints
  // to a PDF queue of its own, which the printer finds as the default through PRINTER, so that
  // the jobs and files the test sees are its own.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("PRINTER") &&
      Spooler::SchedulerProblem().isEmpty()) {
    const QString queue = QStringLiteral("QuillmerePrint%1").arg(::getpid());
    if (Spooler::AddPdfQueue(queue)) {
      g_own_queue = queue.toUtf8();
      qputenv("PRINTER", g_own_queue);
      // Once PRINTER is set, later calls skip this branch, so the handler is registered once.
      std::atexit(RemoveOwnQueue);
    }
  }
  const QString problem = Spooler::Problem();
  if (problem.isEmpty()) return;
  if (::geteuid() == 0) FAIL() << "no PDF queue to print to: " << problem.toStdString();
  GTEST_SKIP() << "no PDF queue to print to: " << problem.toStdString();
}

QString ArabicIndic(int n) {
  QString digits = QString::number(n);
  // 12 becomes U+0661 U+0662; n must not be negative, as a minus sign has no digit value.
  for (QChar& c : digits) c = QChar(0x0660 + c.digitValue());
  return digits;
}

}  // namespace testing_support
