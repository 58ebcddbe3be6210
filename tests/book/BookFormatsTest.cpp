// The formats the reader relies on, checked on the book folder that the build embeds: chapter
// sources and their packed streams, skins, icon, contents list and information pages.
#include <gtest/gtest.h>
#include <iconv.h>
#include <zlib.h>

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/TextModel.h"
#include "platform/system/Resources.h"
#include "tests/book/JpegProbe.h"
#include "tests/support/TestSupport.h"

using testing_support::ReadFile;

namespace {

// The folder comes from the environment at run time. When the variable is unset the result is
// empty, and relative names would then resolve from the root directory, which is why the first
// catalogue test checks for it.
QString BookDir() {
  const char* dir = std::getenv("QUILLMERE_BOOK_DIR");
  return dir ? QString::fromLocal8Bit(dir) : QString();
}

QByteArray BookFile(const QString& relative) { return ReadFile(BookDir() + u'/' + relative); }

// The numbers n of the files RTF/TRIALn.rtf, in increasing order, and the names of any other
// files found there.
struct ChapterFiles {
  std::vector<int> numbers;
  QStringList strays;
};

ChapterFiles FindChapters() {
  ChapterFiles found;
  // The number may not start with a zero, so TRIAL0.rtf and TRIAL01.rtf count as strays and two
  // files cannot claim the same chapter.
  static const QRegularExpression name(QStringLiteral("^TRIAL([1-9][0-9]*)\\.rtf$"));
  const QStringList files = QDir(BookDir() + QStringLiteral("/RTF")).entryList(QDir::Files);
  for (const QString& file : files) {
    const QRegularExpressionMatch m = name.match(file);
    if (m.hasMatch()) {
      found.numbers.push_back(m.captured(1).toInt());
    } else {
      found.strays << file;
    }
  }
  // The directory lists names as text, which puts TRIAL10 before TRIAL2; sorting the numbers
  // restores chapter order, which the gap check depends on.
  std::sort(found.numbers.begin(), found.numbers.end());
  return found;
}

// Works like FindChapters for HTM/FIRSTn.htm, except that files with other names are passed over
// without being reported.
std::vector<int> PageNumbers() {
  std::vector<int> numbers;
  static const QRegularExpression name(QStringLiteral("^FIRST([1-9][0-9]*)\\.htm$"));
  for (const QString& file : QDir(BookDir() + QStringLiteral("/HTM")).entryList(QDir::Files)) {
    const QRegularExpressionMatch m = name.match(file);
    if (m.hasMatch()) numbers.push_back(m.captured(1).toInt());
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

QString ChapterSource(int n) { return QStringLiteral("RTF/TRIAL%1.rtf").arg(n); }
// The packed streams are build products, so their folder is fixed at compile time, while the
// sources are found through the environment.
QString PackedChapter(int n) { return QStringLiteral(QUILLMERE_PACKED_DIR "/TRIAL%1.z").arg(n); }

// A control word of an RTF document: its letters and, when it has one, its parameter.
struct ControlWord {
  // Holds letters and parameter together, without the backslash: \ansicpg1256 gives "ansicpg1256".
  // Callers therefore compare against the whole text, number included.
  std::string word;
  bool has_parameter = false;
  qsizetype offset = 0;
};

// Walks the control words of data[from, to), stepping over control symbols and \'hh escapes,
// so that an escaped backslash followed by text is not mistaken for a control word.
template <typename Visit>
void ForEachControlWord(const QByteArray& data, qsizetype from, qsizetype to, Visit visit) {
  for (qsizetype i = from; i < to; ++i) {
    if (data[i] != '\\' || i + 1 >= to) continue;
    const qsizetype start = i;
    char c = data[++i];
    if (c == '\'') {
      // Lands on the second hex digit, and the loop's own step then leaves the escape. With the
      // backslash of \'c7 at 10, the quote is at 11, this moves to 13 and the scan goes on at 14.
      i += 2;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) continue;
    ControlWord w;
    w.offset = start;
    while (i < to && std::isalpha(static_cast<unsigned char>(data[i]))) w.word += data[i++];
    // A minus sign is accepted only as the first character of the parameter, so \li-240 is one
    // word and in \li240-5 the word ends before the minus.
    if (i < to && (data[i] == '-' || std::isdigit(static_cast<unsigned char>(data[i])))) {
      w.has_parameter = true;
      w.word += data[i++];
      while (i < to && std::isdigit(static_cast<unsigned char>(data[i]))) w.word += data[i++];
    }
    visit(w);
    --i;  // the delimiter may itself start the next control word
  }
}

// The end (one past the closing brace) of the group that opens at `open`.
qsizetype GroupEnd(const QByteArray& data, qsizetype open) {
  // Counts nested braces from the opening one. For {a{b}c} at 0 the depth goes 1, 2, 1, 0 and the
  // result is 7. A group that is never closed gives -1.
  int depth = 0;
  for (qsizetype i = open; i < data.size(); ++i) {
    if (data[i] == '\\') {
      // Skips the escaped character, so that \{ and \} in the text do not change the depth.
      ++i;
    } else if (data[i] == '{') {
      ++depth;
    } else if (data[i] == '}' && --depth == 0) {
      return i + 1;
    }
  }
  return -1;
}

// Unpacks a whole zlib stream and reports how it ended. A complete stream gives Z_STREAM_END. A
// truncated one gives Z_BUF_ERROR once its input runs out, and damaged data another error; the
// bytes unpacked until then are still returned.
QByteArray Inflate(const QByteArray& packed, int* result, uInt* left_over) {
  z_stream z{};
  inflateInit(&z);
  // zlib takes a non-const input pointer but does not write through it, so the constness can be
  // cast away.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  z.avail_in = static_cast<uInt>(packed.size());
  QByteArray out;
  unsigned char block[4096];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = block;
    z.avail_out = sizeof block;
    rc = inflate(&z, Z_NO_FLUSH);
    // Only the filled part of the block is taken: if inflate leaves 1000 of the 4096 bytes free,
    // 3096 are appended.
    out.append(reinterpret_cast<const char*>(block), sizeof block - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  *result = rc;
  *left_over = z.avail_in;
  inflateEnd(&z);
  return out;
}

// Windows-1256 to UTF-8 through the C library; false when a byte has no character.
bool FromCp1256(const QByteArray& bytes, QString* text) {
  iconv_t cd = iconv_open("UTF-8", "CP1256");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // A character of this code page needs at most three bytes in UTF-8, so four per input byte
  // cannot run out. The extra four keep the buffer non-empty for empty input.
  std::string out(static_cast<std::size_t>(bytes.size()) * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.constData());
  std::size_t in_left = static_cast<std::size_t>(bytes.size());
  char* dst = out.data();
  std::size_t dst_left = out.size();
  // iconv stops at the first byte it cannot convert and returns -1. The text up to that byte is
  // still handed to the caller, so the result must be checked before the text is used.
  const bool ok = iconv(cd, &in, &in_left, &dst, &dst_left) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  *text = QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size() - dst_left));
  return ok && in_left == 0;
}

// From hamza to yeh. The vowel marks start at U+064B and do not count, so a title made of marks
// alone would not pass as Arabic.
bool IsArabicLetter(QChar c) { return c.unicode() >= 0x0621 && c.unicode() <= 0x064A; }

}  // namespace

// ---- The catalogue as a whole -------------------------------------------------------------

TEST(BookCatalogue, ChaptersRunFromOneWithoutGapsOneForEachTitle) {
  // Fatal, because every later check in this test reads from that folder.
  ASSERT_FALSE(BookDir().isEmpty()) << "QUILLMERE_BOOK_DIR is not set";
  const ChapterFiles chapters = FindChapters();
  EXPECT_TRUE(chapters.strays.isEmpty())
      << "files in RTF/ that are no chapter: " << chapters.strays.join(u' ').toStdString();
  ASSERT_FALSE(chapters.numbers.empty());
  // With sorted numbers, chapter i + 1 must stand at index i. For files 1, 3 and 4, index 1
  // expects 2 and finds 3, and the later indexes fail too.
  for (std::size_t i = 0; i < chapters.numbers.size(); ++i) {
    EXPECT_EQ(chapters.numbers[i], static_cast<int>(i) + 1) << "chapter numbers have a gap";
  }
  // The program counts lines as the contents list's chapters, an empty last line excepted.
  QList<QByteArray> titles = BookFile(QStringLiteral("TXT/TEXT1.txt")).split('\n');
  // Splitting "a\nb\n" gives "a", "b" and an empty piece, which is no title. The carriage returns
  // stay on the pieces, which does not matter because only their number is compared.
  if (!titles.isEmpty() && titles.back().isEmpty()) titles.pop_back();
  EXPECT_EQ(titles.size(), static_cast<qsizetype>(chapters.numbers.size()))
      << "the contents list names as many chapters as there are chapter files";
}

TEST(BookCatalogue, EveryFileIsEmbeddedUnchangedInArabicAndChaptersPacked) {
  // Counts the files of all five folders. Each one must be found among the resources, and the
  // equal total at the end then rules out additional entries.
  std::size_t files = 0;
  for (const QString& type : {QStringLiteral("JPG"), QStringLiteral("TXT"), QStringLiteral("HTM"),
                              QStringLiteral("ICON"), QStringLiteral("RTF")}) {
    const QDir dir(BookDir() + u'/' + type);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
      ++files;
      // A resource is looked up by its folder's name as type and its file name without extension
      // as name, so TXT/TEXT1.txt is TXT and TEXT1. The check is fatal because the entry is read
      // below.
      const platform::ResourceEntry* entry = platform::FindResource(type, file.baseName());
      ASSERT_NE(entry, nullptr) << type.toStdString() << " " << file.fileName().toStdString();
      EXPECT_EQ(entry->language, 1025) << file.fileName().toStdString();
      // Chapters are embedded packed, so they are compared with the build's stream instead of the
      // source. Dropping the five letters of TRIAL leaves the number: TRIAL12 gives 12 and so
      // TRIAL12.z.
      const QByteArray expected = type == QLatin1String("RTF")
                                      ? ReadFile(PackedChapter(file.baseName().mid(5).toInt()))
                                      : ReadFile(file.filePath());
      const QByteArray embedded(reinterpret_cast<const char*>(entry->data),
                                static_cast<qsizetype>(entry->size));
      EXPECT_TRUE(embedded == expected)
          << file.fileName().toStdString() << " is embedded as it is in the book folder";
    }
  }
  EXPECT_EQ(platform::InstalledResources().count, files) << "nothing else is embedded";
}

TEST(BookCatalogue, HasTheThreeInformationPagesTheMenuOpens) {
  EXPECT_EQ(PageNumbers(), (std::vector<int>{1, 2, 3}));
}

// ---- Contents list ------------------------------------------------------------------------

TEST(ContentsList, IsWindows1256WithCrLfBetweenTitlesAndNoFinalBreak) {
  const QByteArray list = BookFile(QStringLiteral("TXT/TEXT1.txt"));
  ASSERT_FALSE(list.isEmpty());
  EXPECT_FALSE(list.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
  EXPECT_FALSE(list.endsWith('\n') || list.endsWith('\r')) << "no line break after the last title";
  // Checks both directions: a CR needs an LF after it and an LF needs a CR before it. The position
  // tests keep the first and last bytes from being compared with something outside the data.
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i] == '\r') {
      EXPECT_TRUE(i + 1 < list.size() && list[i + 1] == '\n') << "bare CR at " << i;
    }
    if (list[i] == '\n') {
      EXPECT_TRUE(i > 0 && list[i - 1] == '\r') << "bare LF at " << i;
    }
  }
  // The decoder works lazily: calling it only prepares the conversion, and making the QString runs
  // it. The error state is therefore meaningful only after the cast, even though the text itself
  // is thrown away.
  QStringDecoder utf8(QStringDecoder::Utf8);
  (void)QString(utf8(list));
  EXPECT_TRUE(utf8.hasError()) << "the titles are Windows-1256, not UTF-8";
  QString text;
  ASSERT_TRUE(FromCp1256(list, &text));
  // The loop above reports lone line ends, so splitting at the pair gives one piece per title; an
  // empty piece means a blank line in the list.
  const QStringList titles = text.split(QStringLiteral("\r\n"));
  for (const QString& title : titles) {
    EXPECT_FALSE(title.trimmed().isEmpty()) << "every title has text";
    EXPECT_TRUE(std::any_of(title.begin(), title.end(), IsArabicLetter))
        << "title in Arabic: " << title.toStdString();
    EXPECT_LT(title.size(), 80) << "titles are short single lines";
  }
}

// ---- Icon ---------------------------------------------------------------------------------

TEST(Icon, Is48By48At24BitsWithoutAlpha) {
  const QByteArray png = BookFile(QStringLiteral("ICON/MAINICON.png"));
  // 33 bytes are the signature (8) and the complete IHDR chunk: length (4), type (4), data (13)
  // and checksum (4). The fixed offsets read below lie within them.
  ASSERT_GE(png.size(), 33);
  ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1A\n"));
  ASSERT_EQ(png.mid(12, 4), "IHDR");
  // PNG stores its numbers with the high byte first. Each byte is made unsigned before widening,
  // since a plain char of 0x80 or more may be negative and would fill the upper bits with ones.
  auto be32 = [&](qsizetype at) {
    return (static_cast<quint32>(static_cast<quint8>(png[at])) << 24) |
           (static_cast<quint32>(static_cast<quint8>(png[at + 1])) << 16) |
           (static_cast<quint32>(static_cast<quint8>(png[at + 2])) << 8) |
           static_cast<quint32>(static_cast<quint8>(png[at + 3]));
  };
  // The IHDR data starts at 16: width, height at 20, then bit depth at 24 and colour type at 25.
  EXPECT_EQ(be32(16), 48u);
  EXPECT_EQ(be32(20), 48u);
  EXPECT_EQ(static_cast<int>(png[24]), 8) << "8 bits per sample";
  EXPECT_EQ(static_cast<int>(png[25]), 2) << "colour type 2: RGB, no alpha channel";
  // A transparency chunk would give an RGB picture a transparent colour after all.
  for (qsizetype at = 8; at + 8 <= png.size();) {
    const QByteArray type = png.mid(at + 4, 4);
    EXPECT_NE(type, "tRNS");
    if (type == "IEND") break;
    // A chunk has 12 bytes besides its data: length, type and checksum. From IHDR at 8 with 13
    // data bytes the next chunk is at 8 + 12 + 13 = 33. Even an empty chunk moves the position
    // forward, so the loop ends.
    at += 12 + static_cast<qsizetype>(be32(at));
  }
}

// ---- Chapter sources ----------------------------------------------------------------------

class ChapterSourceTest : public testing::TestWithParam<int> {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can rely on a non-empty
  // source.
  void SetUp() override {
    rtf_ = BookFile(ChapterSource(GetParam()));
    ASSERT_FALSE(rtf_.isEmpty());
  }
  QByteArray rtf_;
};

TEST_P(ChapterSourceTest, HeaderDeclaresAnsiAndCodePage1256) {
  ASSERT_TRUE(rtf_.startsWith("{\\rtf1")) << "begins with {\\rtf1";
  // The header is what comes before the first group inside the document: the font table.
  const qsizetype first_group = rtf_.indexOf('{', 1);
  // The search starts at 1 to pass over the document's own opening brace. Without an inner group
  // the header would have no end, so the test stops.
  ASSERT_GT(first_group, 0);
  std::vector<std::string> words;
  ForEachControlWord(rtf_, 0, first_group, [&](const ControlWord& w) { words.push_back(w.word); });
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front(), "rtf1");
  const auto ansi = std::find(words.begin(), words.end(), "ansi");
  const auto cpg = std::find(words.begin(), words.end(), "ansicpg1256");
  ASSERT_NE(ansi, words.end()) << "\\ansi in the header";
  ASSERT_NE(cpg, words.end()) << "\\ansicpg1256 in the header";
  // Both are iterators into the same vector, so comparing them compares the positions of the
  // words.
  EXPECT_LT(ansi, cpg) << "\\ansi comes before \\ansicpg1256";
}

TEST_P(ChapterSourceTest, IsSevenBitWithCrLfLineEndsOnly) {
  for (qsizetype i = 0; i < rtf_.size(); ++i) {
    const auto b = static_cast<unsigned char>(rtf_[i]);
    // Fatal, so that a file in the wrong encoding is reported once and not for each of its bytes.
    ASSERT_LT(b, 0x80) << "byte " << int(b) << " at " << i;
    if (b == '\r') {
      ASSERT_TRUE(i + 1 < rtf_.size() && rtf_[i + 1] == '\n') << "bare CR at " << i;
    }
    if (b == '\n') {
      ASSERT_TRUE(i > 0 && rtf_[i - 1] == '\r') << "bare LF at " << i;
    }
  }
  EXPECT_TRUE(rtf_.contains("\r\n"));
}

TEST_P(ChapterSourceTest, WritesArabicAsCodePageEscapesNeverUnicodeEscapes) {
  ForEachControlWord(rtf_, 0, rtf_.size(), [&](const ControlWord& w) {
    EXPECT_FALSE(w.word.size() > 1 && w.word[0] == 'u' &&
                 (w.word[1] == '-' || std::isdigit(static_cast<unsigned char>(w.word[1]))))
        << "Unicode escape \\" << w.word << " at " << w.offset;
  });
  // Arabic letters of Windows-1256 lie from C1 to FE; the chapter's text is made of them.
  int arabic = 0;
  for (qsizetype i = 0; i + 3 < rtf_.size(); ++i) {
    if (rtf_[i] != '\\') continue;
    if (rtf_[i + 1] == '\'') {
      bool ok = false;
      // The two characters after the quote are read as hexadecimal: \'c7 gives 199, which lies
      // between 193 and 254 and is counted. Text that is not hexadecimal leaves ok false and is
      // ignored.
      const int byte = rtf_.mid(i + 2, 2).toInt(&ok, 16);
      if (ok && byte >= 0xC1 && byte <= 0xFE) ++arabic;
    }
    ++i;  // an escaped backslash must not start an escape
  }
  EXPECT_GT(arabic, 100);
}

TEST_P(ChapterSourceTest, FontTableDeclaresTheArabicCharacterSet) {
  const qsizetype table = rtf_.indexOf("{\\fonttbl");
  ASSERT_GE(table, 0);
  const qsizetype end = GroupEnd(rtf_, table);
  // GroupEnd gives -1 for an unclosed table, which fails here before the range is walked.
  ASSERT_GT(end, table);
  bool arabic = false;
  // The walk covers the nested group of each font too, so one matching font anywhere in the table
  // is enough.
  ForEachControlWord(rtf_, table, end,
                     [&](const ControlWord& w) { arabic = arabic || w.word == "fcharset178"; });
  EXPECT_TRUE(arabic) << "a font of the font table carries \\fcharset178";
}

// Read as the view reads it: the body is justified, the chapter and section headings and the
// quotations are centred, every paragraph runs right to left.
TEST_P(ChapterSourceTest, BodyIsJustifiedAndHeadingsAndQuotationsAreCentred) {
  using platform::ParagraphAlignment;
  platform::TextModel model;
  platform::RtfReader::Read(rtf_.constData(), static_cast<std::size_t>(rtf_.size()), model);
  const auto& runs = model.Runs();
  bool body_seen = false;
  for (std::size_t i = 0; i < model.Paragraphs().size(); ++i) {
    const platform::Paragraph& p = model.Paragraphs()[i];
    const platform::ParagraphFormat& pf =
        model.ParagraphFormats()[static_cast<std::size_t>(p.format)];
    // Ends the loop, not just this round: nothing after the first paragraph with a rule is
    // checked.
    if (pf.rule) break;  // the notes follow
    // Empty paragraphs have no text whose format could be judged, but they still count in i.
    if (p.length == 0) continue;
    // The paragraph is judged by one run, the first non-empty one that starts at or after its
    // beginning; later formatting within the paragraph plays no part.
    const auto run = std::find_if(runs.begin(), runs.end(), [&](const platform::TextRun& r) {
      return r.start >= p.start && r.length > 0;
    });
    ASSERT_NE(run, runs.end());
    const platform::CharFormat& cf = model.CharFormats()[static_cast<std::size_t>(run->format)];
    // At most the first 40 characters, to identify the paragraph in a failure message.
    const QString what =
        QString::fromStdU16String(model.Text().substr(p.start, std::min(p.length, 40)));
    EXPECT_TRUE(pf.rtl) << what.toStdString();
    // The order of the cases matters: a large bold paragraph counts as a heading even when it is
    // indented on both sides. Sizes are in half points, so 40 means 20 points. The first paragraph
    // is a heading whatever its format.
    if (i == 0 || (cf.bold && cf.half_points >= 40)) {
      EXPECT_EQ(pf.alignment, ParagraphAlignment::kCenter) << "heading " << what.toStdString();
    } else if (pf.left_indent > 0 && pf.right_indent > 0) {
      // Indented on both sides means a quotation; an indent on one side alone falls through to the
      // size check.
      EXPECT_EQ(pf.alignment, ParagraphAlignment::kCenter) << "quotation " << what.toStdString();
    } else if (cf.half_points == 32) {
      // 32 half points are 16 points. Paragraphs of any other size that match none of the cases
      // are checked only for their direction.
      EXPECT_EQ(pf.alignment, ParagraphAlignment::kJustify) << "body " << what.toStdString();
      body_seen = true;
    }
  }
  // Without this, a chapter in which no paragraph was recognised as body text would pass
  // unnoticed.
  EXPECT_TRUE(body_seen) << "the chapter has body text at 16 points";
}

// ---- Packed chapters ----------------------------------------------------------------------

class PackedChapterTest : public testing::TestWithParam<int> {};

TEST_P(PackedChapterTest, IsOneZlibStreamAtMaximumLevelWithoutDictionary) {
  const QByteArray packed = ReadFile(PackedChapter(GetParam()));
  // A zlib stream has at least a two-byte header and a four-byte checksum, and the header is read
  // next.
  ASSERT_GE(packed.size(), 6);
  // The low four bits, 8, name deflate; the high four, 7, give a window of 2 to the power 7 + 8,
  // or 32768 bytes.
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78) << "deflate with a 32 KiB window";
  // In binary 11011010: the top two bits, 3, are the maximum level, the next bit, 0, means no
  // preset dictionary, and the low five make the header divisible by 31. 0x78DA is 30938, which is
  // 31 times 998.
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA) << "maximum level, no dictionary";
  EXPECT_EQ(
      ((static_cast<unsigned char>(packed[0]) << 8) | static_cast<unsigned char>(packed[1])) % 31,
      0);
}

TEST_P(PackedChapterTest, InflatesBackToTheSourceExactlyAndEndsWithTheStream) {
  const QByteArray packed = ReadFile(PackedChapter(GetParam()));
  ASSERT_FALSE(packed.isEmpty());
  int rc = 0;
  uInt left_over = 0;
  const QByteArray inflated = Inflate(packed, &rc, &left_over);
  EXPECT_EQ(rc, Z_STREAM_END) << "the stream is complete and its Adler-32 checks";
  // inflate stops at the end of the stream and leaves the rest unread, so bytes appended to the
  // file would otherwise go unnoticed.
  EXPECT_EQ(left_over, 0u) << "nothing follows the stream";
  const QByteArray source = BookFile(ChapterSource(GetParam()));
  // Compared separately so that a failure shows both sizes; the comparison of the contents only
  // says that they differ.
  EXPECT_EQ(inflated.size(), source.size());
  EXPECT_TRUE(inflated == source) << "inflated bytes equal the chapter source";
}

// ---- Skins --------------------------------------------------------------------------------

struct SkinCase {
  int number;
  int width, height;
  bool progressive;  // progressive over 4:2:0 chroma; otherwise baseline over full chroma
};

// gtest finds this by the parameter's type and uses it in its messages; without it a case would be
// shown as raw bytes. It must stay in the namespace of SkinCase to be found.
void PrintTo(const SkinCase& c, std::ostream* os) {
  *os << "IMAGE" << c.number << " " << c.width << "x" << c.height
      << (c.progressive ? " progressive 4:2:0" : " baseline 4:4:4");
}

class SkinTest : public testing::TestWithParam<SkinCase> {
 protected:
  void SetUp() override {
    jpeg_ = BookFile(QStringLiteral("JPG/IMAGE%1.jpg").arg(GetParam().number));
    ASSERT_FALSE(jpeg_.isEmpty());
    // Each test gets a fresh probe of its picture. If the probe fails, its error is shown and the
    // test body is skipped, so the other fields are compared only after a successful read.
    probe_ = JpegProbe::Read(jpeg_);
    ASSERT_TRUE(probe_.ok) << probe_.error;
  }
  QByteArray jpeg_;
  JpegProbe probe_;
};

TEST_P(SkinTest, HasItsSizeComponentsAndPrecision) {
  EXPECT_EQ(probe_.width, GetParam().width);
  EXPECT_EQ(probe_.height, GetParam().height);
  EXPECT_EQ(probe_.components, 3);
  EXPECT_TRUE(probe_.ycbcr);
  EXPECT_EQ(probe_.precision, 8);
}

TEST_P(SkinTest, HasItsScanModeSubsamplingAndRestartInterval) {
  // Fatal, because the three components are read by index below.
  ASSERT_EQ(probe_.sampling.size(), 3u);
  if (GetParam().progressive) {
    EXPECT_TRUE(probe_.progressive);
    EXPECT_TRUE(probe_.multiple_scans);
    // The pairs are sampling factors. Two by two for luma against one by one for chroma means that
    // one chroma sample covers four pixels.
    EXPECT_EQ(probe_.sampling[0], std::make_pair(2, 2)) << "4:2:0: luma at twice the chroma";
    EXPECT_EQ(probe_.sampling[1], std::make_pair(1, 1));
    EXPECT_EQ(probe_.sampling[2], std::make_pair(1, 1));
  } else {
    EXPECT_FALSE(probe_.progressive);
    EXPECT_FALSE(probe_.multiple_scans) << "baseline: one scan";
    for (const auto& s : probe_.sampling) EXPECT_EQ(s, std::make_pair(1, 1)) << "no subsampling";
    // Only the baseline pictures must have restart markers; the progressive ones are not checked
    // for them.
    EXPECT_GT(probe_.restart_interval, 0u) << "restart markers";
  }
}

TEST_P(SkinTest, CarriesJfif102AnAdobeMarkerAndASegmentTheDecoderSkips) {
  EXPECT_TRUE(probe_.jfif);
  EXPECT_EQ(probe_.jfif_major, 1);
  EXPECT_EQ(probe_.jfif_minor, 2);
  EXPECT_TRUE(probe_.adobe);
  EXPECT_FALSE(probe_.other_app_segments.empty()) << "a metadata segment (APP1 to APP15)";
}

TEST_P(SkinTest, DecodesEveryRowWithoutWarnings) {
  // Compared with the expected height, not with the one in the file's header, so a picture that
  // stops early fails.
  EXPECT_EQ(probe_.decoded_rows, GetParam().height);
  EXPECT_EQ(probe_.warnings, 0) << "a corrupt or truncated picture warns";
}

TEST_P(SkinTest, FitsIn48KiB) { EXPECT_LE(jpeg_.size(), 48 * 1024); }

// ---- Information pages --------------------------------------------------------------------

class PageTest : public testing::TestWithParam<int> {};

TEST_P(PageTest, DeclaresWindows1256AndEndsLinesWithCrLf) {
  const QByteArray page = BookFile(QStringLiteral("HTM/FIRST%1.htm").arg(GetParam()));
  ASSERT_FALSE(page.isEmpty());
  // The pattern stays inside one tag, accepts the value with or without an opening double quote,
  // and ignores case. It expects the media type before the charset.
  static const QRegularExpression meta(
      QStringLiteral("<meta[^>]*content\\s*=\\s*\"?text/html;\\s*charset=windows-1256"),
      QRegularExpression::CaseInsensitiveOption);
  // Latin-1 turns each byte into one character, so the Arabic bytes cannot upset the conversion,
  // and the ASCII text of the pattern is unchanged by it.
  EXPECT_TRUE(meta.match(QString::fromLatin1(page)).hasMatch())
      << "a meta element declares text/html; charset=windows-1256";
  for (qsizetype i = 0; i < page.size(); ++i) {
    if (page[i] == '\n') {
      ASSERT_TRUE(i > 0 && page[i - 1] == '\r') << "bare LF at " << i;
    }
    if (page[i] == '\r') {
      ASSERT_TRUE(i + 1 < page.size() && page[i + 1] == '\n') << "bare CR at " << i;
    }
  }
}

// ---- Cases --------------------------------------------------------------------------------

namespace {

// Gives cases readable names such as Chapter3. gtest allows only letters, digits and underscores
// here, and the names must differ within one instantiation, which the chapter numbers ensure.
std::string ChapterName(const testing::TestParamInfo<int>& info) {
  return "Chapter" + std::to_string(info.param);
}
std::string PageName(const testing::TestParamInfo<int>& info) {
  return "Page" + std::to_string(info.param);
}
std::string SkinName(const testing::TestParamInfo<SkinCase>& info) {
  return "Image" + std::to_string(info.param.number);
}

}  // namespace

// The folder is listed while gtest registers its tests, before the first one runs, so
// QUILLMERE_BOOK_DIR must already be set when the process starts. A new chapter file gets its
// cases without a change here.
INSTANTIATE_TEST_SUITE_P(Book, ChapterSourceTest, testing::ValuesIn(FindChapters().numbers),
                         ChapterName);
INSTANTIATE_TEST_SUITE_P(Book, PackedChapterTest, testing::ValuesIn(FindChapters().numbers),
                         ChapterName);
INSTANTIATE_TEST_SUITE_P(Book, PageTest, testing::ValuesIn(PageNumbers()), PageName);
// Unlike chapters and pages, the pictures are listed by hand, because their expected properties
// cannot come from the files under test. A picture added to the folder is checked for its format
// only once it has a line here.
INSTANTIATE_TEST_SUITE_P(Book, SkinTest,
                         testing::Values(SkinCase{1, 550, 315, true}, SkinCase{2, 640, 480, true},
                                         SkinCase{3, 640, 250, false}, SkinCase{4, 800, 600, false},
                                         SkinCase{5, 800, 600, false}),
                         SkinName);
