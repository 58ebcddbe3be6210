// The reader without widgets against its floor, on the book's largest chapter and on a 695 KB
// word-processor chapter made of its paragraphs:
//   inflate of the chapter alone (zlib, to memory), beside inflate plus reading into the model;
//   reading RTF into the model (bytes per second);
//   a find-all of a common word, as the whole-book search runs it, and the folding of the
//   chapter's text for finding that the first find after a load pays;
//   a document position mapped back to the model inside a right-to-left table row of many
//   cells, as a click in such a row asks for (it grows with the cells, not their square);
//   reading paragraphs of a style at the end of a long chain of \sbasedon (one look-up each),
//   and a document of many distinct links (each found among the others by its hash).
// The shown and hidden views have their own program, bench_richview.
//   QUILLMERE_BENCH_CHAPTER=FILE bench_richtext   another chapter than the book's largest
// Beside the mean of all passes (bytes_per_second), the loops over bytes report their fastest
// pass (best_bytes_per_second): on a machine whose cores are shared with other work, the mean
// measures the neighbours as much as the code, and the fastest pass is the code alone.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "bench/ChapterBytes.h"
#include "bench/MonotonicClock.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/TextModel.h"

namespace {

using bench::Compress;

void Inflate(const QByteArray& stream, QByteArray& out) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (inflate(&z, Z_FINISH) != Z_STREAM_END) qFatal("inflate failed");
  inflateEnd(&z);
}

struct Chapter {
  QByteArray rtf;
  QByteArray stream;
};

Chapter g_chapters[2];  // 0: the book's largest chapter, 1: the word-processor chapter

const Chapter& ChapterOf(const benchmark::State& state) { return g_chapters[state.range(0)]; }

void SetLabel(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "largest chapter" : "695 KB word-processor chapter");
}

// The shortest of the timed passes of a benchmark's loop.
class FastestPass {
 public:
  void Start() { start_ = MonotonicNs(); }
  void Stop() { best_ = std::min(best_, MonotonicNs() - start_); }
  // Reports bytes over the fastest pass as the counter best_bytes_per_second.
  void Report(benchmark::State& state, qsizetype bytes) const {
    if (best_ == LLONG_MAX || best_ <= 0) return;
    state.counters["best_bytes_per_second"] =
        static_cast<double>(bytes) * 1e9 / static_cast<double>(best_);
  }

 private:
  long long start_ = 0;
  long long best_ = LLONG_MAX;
};

void BM_Inflate(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  QByteArray out(c.rtf.size(), Qt::Uninitialized);
  FastestPass fastest;
  for (auto _ : state) {
    fastest.Start();
    Inflate(c.stream, out);
    benchmark::DoNotOptimize(out.data());
    fastest.Stop();
  }
  state.SetBytesProcessed(state.iterations() * c.rtf.size());
  fastest.Report(state, c.rtf.size());
  SetLabel(state);
}

void BM_ReadRtf(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  platform::TextModel model;
  FastestPass fastest;
  for (auto _ : state) {
    fastest.Start();
    platform::RtfReader::Read(c.rtf.constData(), static_cast<std::size_t>(c.rtf.size()), model);
    benchmark::DoNotOptimize(model.Length());
    fastest.Stop();
  }
  state.SetBytesProcessed(state.iterations() * c.rtf.size());
  fastest.Report(state, c.rtf.size());
  state.counters["chars"] = model.Length();
  state.counters["runs"] = static_cast<double>(model.Runs().size());
  SetLabel(state);
}

void BM_InflateAndRead(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  QByteArray out(c.rtf.size(), Qt::Uninitialized);
  platform::TextModel model;
  FastestPass fastest;
  for (auto _ : state) {
    fastest.Start();
    Inflate(c.stream, out);
    platform::RtfReader::Read(out.constData(), static_cast<std::size_t>(out.size()), model);
    benchmark::DoNotOptimize(model.Length());
    fastest.Stop();
  }
  state.SetBytesProcessed(state.iterations() * c.rtf.size());
  fastest.Report(state, c.rtf.size());
  SetLabel(state);
}

void BM_FindAllCommonWord(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  platform::TextModel model;
  platform::RtfReader::Read(c.rtf.constData(), static_cast<std::size_t>(c.rtf.size()), model);
  const std::u16string word = u"في";
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    platform::TextMatch match = model.FindMatch(word, 0, model.Length(), true);
    while (match.position != -1) {
      ++hits;
      const int next = match.position + match.length;
      match = model.FindMatch(word, next, model.Length() - next, true);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  SetLabel(state);
}

// What the first find after a load pays once: the text folded into its letters with a map back.
void BM_FoldForFinding(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  platform::TextModel model;
  platform::RtfReader::Read(c.rtf.constData(), static_cast<std::size_t>(c.rtf.size()), model);
  platform::SearchSkeleton skeleton;
  for (auto _ : state) {
    skeleton.Build(model.Text());
    benchmark::ClobberMemory();
  }
  state.counters["chars"] = model.Length();
  SetLabel(state);
}

void BM_PositionInRightToLeftRow(benchmark::State& state) {
  std::string rtf = "{\\rtf1\\trowd\\rtlrow ";
  for (int i = 0; i < state.range(0); ++i) rtf += "cell\\cell ";
  rtf += "\\row}";
  platform::TextModel model;
  platform::RtfReader::Read(rtf.data(), rtf.size(), model);
  const int document = model.ToDocumentPosition(model.Length());
  int position = 0;
  for (auto _ : state) {
    position = (position + 7919) % document;
    benchmark::DoNotOptimize(model.FromDocumentPosition(position));
  }
  state.counters["cells"] = static_cast<double>(state.range(0));
}

void BM_ReadParagraphsOfAChainedStyle(benchmark::State& state) {
  std::string rtf = "{\\rtf1{\\stylesheet";
  for (int i = 0; i < 4096; ++i)
    rtf += "{\\s" + std::to_string(i) + "\\sbasedon" + std::to_string(i + 1) + " S;}";
  rtf += "}";
  for (int i = 0; i < state.range(0); ++i) rtf += "\\pard\\s0 a\\par ";
  rtf += "}";
  platform::TextModel model;
  for (auto _ : state) platform::RtfReader::Read(rtf.data(), rtf.size(), model);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rtf.size()));
}

void BM_ReadManyLinks(benchmark::State& state) {
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < state.range(0); ++i)
    rtf += "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/" + std::to_string(i) +
           "\"}{\\fldrslt link}} ";
  rtf += "}";
  platform::TextModel model;
  for (auto _ : state) platform::RtfReader::Read(rtf.data(), rtf.size(), model);
  state.counters["links"] = static_cast<double>(model.Links().size());
}

void Chapters(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1); }

BENCHMARK(BM_Inflate)->Apply(Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRtf)->Apply(Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndRead)->Apply(Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllCommonWord)->Apply(Chapters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FoldForFinding)->Apply(Chapters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadParagraphsOfAChainedStyle)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadManyLinks)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionInRightToLeftRow)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const QByteArray env = qgetenv("QUILLMERE_BENCH_CHAPTER");
  const QString path =
      env.isEmpty() ? QStringLiteral(QUILLMERE_BENCH_CHAPTER) : QString::fromLocal8Bit(env);
  const QByteArray largest = bench::ReadAll(path);
  const QByteArray made = bench::WordProcessorChapter(largest);
  const QByteArray* sources[2] = {&largest, &made};
  for (int i = 0; i < 2; ++i) {
    Chapter& c = g_chapters[i];
    c.rtf = *sources[i];
    c.stream = Compress(c.rtf);
  }
  benchmark::AddCustomContext(
      "largest chapter", path.toStdString() + ", " + std::to_string(largest.size()) + " bytes");
  benchmark::AddCustomContext("word-processor chapter", std::to_string(made.size()) + " bytes");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
