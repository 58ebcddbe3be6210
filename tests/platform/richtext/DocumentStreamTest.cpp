// Reading a document a slice at a time gives the model reading it whole gives, for every fixture
// and for slices from one character to a few thousand; and what a slice has settled (the
// paragraphs before the last, their runs and formats) no later slice changes, which is what a
// view filling its document as the text arrives relies on.
#include <gtest/gtest.h>

#include <QDir>
#include <string>
#include <vector>

#include "fuzz/ModelInvariants.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/richtext/DocumentStream.h"
#include "platform/richtext/TextModel.h"
#include "tests/support/TestSupport.h"

using platform::DocumentLoader;
using platform::DocumentStream;
using platform::TextModel;
using testing_support::DataPath;
using testing_support::ReadFile;

namespace {

// What a slice has settled: the paragraphs before the last one the model holds, as the text,
// the runs and the formats that make them.
struct Settled {
  std::u16string text;
  std::vector<std::vector<int>> runs;  // start, length, format
  std::vector<std::vector<int>> paragraphs;
};

Settled SettledPart(const TextModel& m) {
  Settled s;
  const platform::ParagraphList paragraphs = m.Paragraphs();
  if (paragraphs.size() < 2) return s;
  const int end = paragraphs[paragraphs.size() - 1].start;
  s.text = m.Text().substr(0, static_cast<std::size_t>(end));
  for (const platform::TextRun& r : m.Runs())
    if (r.start < end) s.runs.push_back({r.start, r.length, r.format});
  for (std::size_t i = 0; i + 1 < paragraphs.size(); ++i)
    s.paragraphs.push_back({paragraphs[i].start, paragraphs[i].length, paragraphs[i].format});
  return s;
}

bool Prefix(const Settled& before, const Settled& after) {
  const auto starts = [](const auto& part, const auto& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
  };
  return starts(before.text, after.text) && starts(before.runs, after.runs) &&
         starts(before.paragraphs, after.paragraphs);
}

class SlicedReading : public testing::TestWithParam<int> {};

TEST_P(SlicedReading, GivesTheWholeModelAndNeverChangesWhatASliceSettled) {
  const int slice = GetParam();
  const QDir dir(DataPath(QStringLiteral("rtf")));
  const QStringList files = dir.entryList({QStringLiteral("*.rtf"), QStringLiteral("*.txt")});
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray bytes = ReadFile(dir.filePath(name));
    const auto size = static_cast<std::size_t>(bytes.size());
    TextModel whole;
    DocumentLoader::LoadBytes(bytes.constData(), size, true, whole);

    TextModel model;
    DocumentStream stream(bytes.constData(), size, true, model);
    Settled settled;
    int steps = 0;
    while (!stream.ReadUntil(model.Length() + slice)) {
      ASSERT_LT(++steps, 1 << 20) << "the stream does not move on";
      const Settled now = SettledPart(model);
      ASSERT_TRUE(Prefix(settled, now)) << "a later slice changed a settled paragraph";
      settled = now;
    }
    ASSERT_TRUE(Prefix(settled, SettledPart(model)));
    EXPECT_EQ(model.Text(), whole.Text());
    EXPECT_EQ(model.CharFormats(), whole.CharFormats());
    EXPECT_EQ(model.ParagraphFormats(), whole.ParagraphFormats());
    EXPECT_EQ(SettledPart(model).runs, SettledPart(whole).runs);
    EXPECT_EQ(SettledPart(model).paragraphs, SettledPart(whole).paragraphs);
    EXPECT_EQ(model.Paragraphs().back().format, whole.Paragraphs().back().format);
    EXPECT_EQ(model.Runs().size(), whole.Runs().size());
    // The rest of the model too: pictures, table rows, links, bookmarks, notes.
    const char* differs = platform::invariants::Difference(whole, model);
    EXPECT_TRUE(differs == nullptr) << "the models differ in " << differs;
  }
}

INSTANTIATE_TEST_SUITE_P(Slices, SlicedReading, testing::Values(1, 7, 100, 4096));

}  // namespace
