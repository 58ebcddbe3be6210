// The rich text view against its floors, on the book's largest chapter and on a 695 KB
// word-processor chapter made of its paragraphs:
//   inflate of the chapter alone (zlib, to memory), beside inflate plus reading into the model;
//   reading RTF into the model (bytes per second);
//   a find-all of a common word, as the whole-book search runs it, and a hidden view's load;
//   opening the chapter in a shown view to its first paint, beside a bare QTextEdit laying out
//   and painting the same text in the same face.
//   QUILLMERE_BENCH_CHAPTER=FILE bench_richtext   another chapter than the book's largest
// Beside the mean of all passes (bytes_per_second), the loops over bytes report their fastest
// pass (best_bytes_per_second): on a machine whose cores are shared with other work, the mean
// measures the neighbours as much as the code, and the fastest pass is the code alone.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "../MonotonicClock.h"
#include "platform/controls/RichEdit.h"
#include "platform/core/Form.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/TextModel.h"
#include "platform/richview/FontMap.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return f.readAll();
}

// Where needle stands at nesting depth `level` (1: the document's own group), in order.
std::vector<qsizetype> FindAtLevel(const QByteArray& rtf, const QByteArray& needle, int level) {
  std::vector<qsizetype> found;
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\' && depth == level && rtf.mid(i, needle.size()) == needle) found.push_back(i);
    if (c == '\\')
      ++i;
    else if (c == '{')
      ++depth;
    else if (c == '}')
      --depth;
  }
  return found;
}

// A chapter as a word processor writes one at about 695 KB: the largest chapter's header and
// trailing destinations around its own body paragraphs, repeated.
QByteArray WordProcessorChapter(const QByteArray& chapter) {
  constexpr qsizetype kTarget = 695037;
  const std::vector<qsizetype> starts = FindAtLevel(chapter, "\\pard", 1);
  const qsizetype tail = chapter.indexOf("{\\*\\themedata");
  if (starts.empty() || tail < starts.front()) return chapter;
  const qsizetype body = starts.front();
  const QByteArray head = chapter.left(body);
  const QByteArray paragraphs = chapter.mid(body, tail - body);
  const QByteArray trailer = chapter.mid(tail);
  QByteArray out = head;
  while (out.size() + paragraphs.size() + trailer.size() <= kTarget) out += paragraphs;
  // The rest from whole paragraphs, so that the file stays well formed.
  const qsizetype room = kTarget - out.size() - trailer.size();
  qsizetype cut = 0;
  for (const qsizetype at : FindAtLevel(paragraphs, "\\pard", 0))
    if (at <= room) cut = at;
  return out + paragraphs.left(cut) + trailer;
}

QByteArray Compress(const QByteArray& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()), 9);
  out.resize(static_cast<qsizetype>(size));
  return out;
}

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
  QString file;
};

QTemporaryDir* g_dir = nullptr;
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
  const QString word = QStringLiteral("في");
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    int pos = model.Find(word, 0, model.Length(), true);
    while (pos != -1) {
      ++hits;
      const int next = pos + static_cast<int>(word.size());
      pos = model.Find(word, next, model.Length() - next, true);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  SetLabel(state);
}

// What the search pays per chapter: a hidden view loads the chapter file and finds a word in
// it; no Qt document is built.
void BM_LoadInHiddenViewAndFind(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  platform::TForm form(QStringLiteral("hidden"));
  auto* view = new platform::TRichEdit(&form, QStringLiteral("RichEdit1"));
  view->SetVisible(false);
  const QString word = QStringLiteral("الكتاب");
  for (auto _ : state) {
    view->Lines()->LoadFromFile(c.file);
    benchmark::DoNotOptimize(view->FindText(word, 0, view->GetTextLen(), platform::stMatchCase));
  }
  state.SetBytesProcessed(state.iterations() * c.rtf.size());
  SetLabel(state);
}

// Counts paints of a viewport, so that a benchmark can wait for the first one.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* w) : widget_(w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  void WaitForPaint() {
    const int before = paints;
    widget_->update();
    while (paints == before) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  int paints = 0;

 private:
  QWidget* widget_;
};

constexpr int kViewWidth = 711;
constexpr int kViewHeight = 308;

void BM_OpenInShownView(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  platform::TForm form(QStringLiteral("bench"));
  form.SetClientSize(800, 600);
  auto* view = new platform::TRichEdit(&form, QStringLiteral("RichEdit1"));
  view->SetBounds(45, 243, kViewWidth, kViewHeight);
  view->SetBiDiMode(platform::TBiDiMode::bdRightToLeft);
  view->SetScrollBars(platform::TScrollStyle::ssVertical);
  view->SetReadOnly(true);
  form.Show();
  QTextEdit* edit = qobject_cast<QTextEdit*>(view->Widget());
  if (!edit) edit = view->Widget()->findChild<QTextEdit*>();
  PaintWatch watch(edit->viewport());
  watch.WaitForPaint();
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    view->Lines()->LoadFromFile(c.file);
    watch.WaitForPaint();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    // The next load starts from an empty view, as a first opening does.
    state.PauseTiming();
    edit->setDocument(new QTextDocument(edit));
    watch.WaitForPaint();
    state.ResumeTiming();
  }
  SetLabel(state);
}

// The floor: a bare QTextEdit, already shown, given the same text in the book face at the body
// size, laid out and painted.
void BM_BareTextEditFloor(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  platform::TextModel model;
  platform::RtfReader::Read(c.rtf.constData(), static_cast<std::size_t>(c.rtf.size()), model);
  const QString text = QString(model.Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QWidget window;
  window.resize(800, 600);
  QTextEdit edit(&window);
  edit.setGeometry(45, 243, kViewWidth, kViewHeight);
  edit.setReadOnly(true);
  edit.setLayoutDirection(Qt::RightToLeft);
  edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit.setFrameShape(QFrame::NoFrame);
  QFont face(platform::FontMap::BookFace());
  face.setPointSizeF(16);
  edit.setFont(face);
  window.show();
  PaintWatch watch(edit.viewport());
  watch.WaitForPaint();
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto* doc = new QTextDocument(&edit);
    doc->setDefaultFont(face);
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    doc->setDefaultTextOption(option);
    doc->setPlainText(text);
    edit.setDocument(doc);
    watch.WaitForPaint();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    state.PauseTiming();
    edit.setDocument(new QTextDocument(&edit));
    delete doc;
    watch.WaitForPaint();
    state.ResumeTiming();
  }
  SetLabel(state);
}

void Chapters(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1); }

BENCHMARK(BM_Inflate)->Apply(Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRtf)->Apply(Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndRead)->Apply(Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadInHiddenViewAndFind)->Apply(Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllCommonWord)->Apply(Chapters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareTextEditFloor)->Apply(Chapters)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenInShownView)->Apply(Chapters)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QByteArray env = qgetenv("QUILLMERE_BENCH_CHAPTER");
  const QString path =
      env.isEmpty() ? QStringLiteral(QUILLMERE_BENCH_CHAPTER) : QString::fromLocal8Bit(env);
  g_dir = new QTemporaryDir;
  const QByteArray largest = ReadAll(path);
  const QByteArray made = WordProcessorChapter(largest);
  const QByteArray* sources[2] = {&largest, &made};
  for (int i = 0; i < 2; ++i) {
    Chapter& c = g_chapters[i];
    c.rtf = *sources[i];
    c.stream = Compress(c.rtf);
    c.file = g_dir->filePath(QStringLiteral("chapter%1.rtf").arg(i));
    QFile f(c.file);
    if (!f.open(QIODevice::WriteOnly) || f.write(c.rtf) != c.rtf.size()) qFatal("cannot write");
  }
  benchmark::AddCustomContext(
      "largest chapter", path.toStdString() + ", " + std::to_string(largest.size()) + " bytes");
  benchmark::AddCustomContext("word-processor chapter", std::to_string(made.size()) + " bytes");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete g_dir;
  return 0;
}
