// The rich text view shown and hidden, against its floors, on the book's largest chapter and on
// a 695 KB word-processor chapter made of its paragraphs:
//   what the search pays per chapter: a hidden view's load and a find;
//   opening the chapter in a shown view to its first paint, from its file or from its bytes,
//   beside a bare QTextEdit laying out and painting the same text in the same face (the floor);
//   in the reader itself, with the embedded book: from the click on a title to the text area's
//   first change, for chapter 1 and for the largest chapter, each on its own and both in turn
//   (with their ratio); and what the click does before its paint, stage by stage.
//   QUILLMERE_BENCH_CHAPTER=FILE bench_richview   another chapter than the book's largest
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <vector>

#include "bench/ChapterBytes.h"
#include "content/Catalogue.h"
#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/windowset.h"
#include "platform/controls/RichEdit.h"
#include "platform/core/Application.h"
#include "platform/core/Form.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/TextModel.h"
#include "platform/richview/DocumentBuilder.h"
#include "platform/richview/FontMap.h"
#include "platform/system/Resources.h"

namespace {

struct Chapter {
  QByteArray rtf;
  QString file;
};

QTemporaryDir* g_dir = nullptr;
Chapter g_chapters[2];  // 0: the book's largest chapter, 1: the word-processor chapter

const Chapter& ChapterOf(const benchmark::State& state) { return g_chapters[state.range(0)]; }

void SetLabel(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "largest chapter" : "695 KB word-processor chapter");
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

// Counts paints of a viewport, so that a benchmark can wait for the next one.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* w) : widget_(w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  // Waits for the first paint after `before` paints were counted, without asking for one: the
  // paint a load brings about, whether it came inside the load or from the event loop.
  void WaitPast(int before) {
    while (paints == before) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  void WaitForPaint() {
    const int before = paints;
    widget_->update();
    WaitPast(before);
  }
  int paints = 0;

 private:
  QWidget* widget_;
};

QTextEdit* EditorOf(platform::TRichEdit* view) {
  auto* edit = qobject_cast<QTextEdit*>(view->Widget());
  return edit ? edit : view->Widget()->findChild<QTextEdit*>();
}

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
  QTextEdit* edit = EditorOf(view);
  PaintWatch watch(edit->viewport());
  watch.WaitForPaint();
  for (auto _ : state) {
    const int before = watch.paints;
    QElapsedTimer timer;
    timer.start();
    view->Lines()->LoadFromFile(c.file);
    watch.WaitPast(before);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    state.PauseTiming();
    watch.WaitForPaint();
    state.ResumeTiming();
  }
  SetLabel(state);
}

// The same from the chapter's bytes, as the reader loads a chapter it has just inflated: the
// shown view paints the start of the text before it has read the rest. Each pass begins once the
// last one has arrived whole.
void BM_StreamInShownView(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  platform::TForm form(QStringLiteral("bench"));
  form.SetClientSize(800, 600);
  auto* view = new platform::TRichEdit(&form, QStringLiteral("RichEdit1"));
  view->SetBounds(45, 243, kViewWidth, kViewHeight);
  view->SetBiDiMode(platform::TBiDiMode::bdRightToLeft);
  view->SetScrollBars(platform::TScrollStyle::ssVertical);
  form.Show();
  QTextEdit* edit = EditorOf(view);
  PaintWatch watch(edit->viewport());
  watch.WaitForPaint();
  std::vector<double> arrivals;
  double longest_turn = 0;
  for (auto _ : state) {
    const int before = watch.paints;
    QElapsedTimer timer;
    timer.start();
    view->Lines()->LoadFromBytes(c.rtf);
    watch.WaitPast(before);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    state.PauseTiming();
    // The rest arrives from the event loop: how long it takes, and the longest turn of the loop
    // meanwhile (what a key press might wait).
    QElapsedTimer arrival;
    arrival.start();
    const int paragraphs = static_cast<int>(view->Model().Paragraphs().size());
    while (edit->document()->blockCount() != paragraphs) {
      QElapsedTimer turn;
      turn.start();
      QApplication::processEvents();
      longest_turn = std::max(longest_turn, static_cast<double>(turn.nsecsElapsed()) * 1e-6);
    }
    arrivals.push_back(static_cast<double>(arrival.nsecsElapsed()) * 1e-6);
    watch.WaitForPaint();
    state.ResumeTiming();
  }
  std::sort(arrivals.begin(), arrivals.end());
  state.counters["rest_ms"] = arrivals.empty() ? 0 : arrivals[arrivals.size() / 2];
  state.counters["longest_turn_ms"] = longest_turn;
  SetLabel(state);
}

// The floor: a bare QTextEdit, already shown, given the same text in the book face at the body
// size, laid out and painted.
void BM_BareTextEditFloor(benchmark::State& state) {
  const Chapter& c = ChapterOf(state);
  platform::TextModel model;
  platform::RtfReader::Read(c.rtf.constData(), static_cast<std::size_t>(c.rtf.size()), model);
  const QString text =
      QString::fromStdU16String(model.Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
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
    const int before = watch.paints;
    edit.setDocument(doc);
    watch.WaitPast(before);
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

// The chapter of the embedded book whose resource is the largest.
int LargestChapter() {
  int largest = 1;
  std::size_t size = 0;
  for (int n = 1;; ++n) {
    try {
      const platform::TResourceStream r(content::ChapterResourceName(n), QStringLiteral("rtf"));
      if (r.Size() > size) {
        size = r.Size();
        largest = n;
      }
    } catch (const std::exception&) {
      return largest;
    }
  }
}

// The reader as the program shows it: a click on the chapter's title, then the time until the
// text area paints its first change. Each pass starts from the same chapter shown, with no
// title highlighted, as after the reader's showing.
void BM_ReaderClickToFirstChange(benchmark::State& state) {
  const int chapter = state.range(0) == 0 ? 1 : LargestChapter();
  bookf->Show();
  QListWidget* list = bookf->ListBox1->List();
  QTextEdit* edit = EditorOf(bookf->RichEdit1);
  PaintWatch watch(edit->viewport());
  watch.WaitForPaint();
  const QPoint at = list->visualItemRect(list->item(chapter - 1)).center();
  for (auto _ : state) {
    state.PauseTiming();
    // The last chapter opened has arrived whole, as it has long before a reader clicks again.
    while (edit->document()->blockCount() !=
           static_cast<int>(bookf->RichEdit1->Model().Paragraphs().size()))
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    bookf->ListBox1->SetItemIndex(-1);
    watch.WaitForPaint();
    const int before = watch.paints;
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    watch.WaitPast(before);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
  }
  bookf->Close();
  state.counters["chapter"] = chapter;
  state.SetLabel(state.range(0) == 0 ? "chapter 1" : "largest chapter");
}

// What the reader's click does before its first paint, stage by stage, for chapter 1 and the
// largest chapter: the chapter inflated into its file (and its bytes kept), the RTF read into a
// model, and the model filled into a document that has no page yet (so none of it is laid out).
void BM_ReaderClickStage(benchmark::State& state) {
  const int chapter = state.range(1) == 0 ? 1 : LargestChapter();
  QByteArray bytes;
  content::InflateChapter(chapter, &bytes);
  platform::TextModel model;
  platform::RtfReader::Read(bytes.constData(), static_cast<std::size_t>(bytes.size()), model);
  QTextDocument doc;
  doc.setUndoRedoEnabled(false);
  doc.setPageSize(QSizeF(0, 0));
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        content::InflateChapter(chapter, &bytes);
        break;
      case 1:
        platform::RtfReader::Read(bytes.constData(), static_cast<std::size_t>(bytes.size()), model);
        break;
      default:
        platform::FillTextDocument(doc, model);
        break;
    }
  }
  static const char* const kStages[] = {"inflate", "read", "fill"};
  state.SetLabel(std::string(kStages[state.range(0)]) +
                 (state.range(1) == 0 ? ", chapter 1" : ", largest chapter"));
  state.counters["characters"] = model.Length();
}

// The same clicks, chapter 1 and the largest chapter in turn, so that both meet the same load
// on a shared machine: the medians of each and their ratio, largest over chapter 1. Each click
// follows the other chapter, and that chapter has arrived whole first.
void BM_ReaderClickRatio(benchmark::State& state) {
  const int chapters[2] = {1, LargestChapter()};
  bookf->Show();
  QListWidget* list = bookf->ListBox1->List();
  QTextEdit* edit = EditorOf(bookf->RichEdit1);
  PaintWatch watch(edit->viewport());
  watch.WaitForPaint();
  std::vector<double> times[2];
  for (auto _ : state) {
    double pass = 0;
    for (int i = 0; i < 2; ++i) {
      while (edit->document()->blockCount() !=
             static_cast<int>(bookf->RichEdit1->Model().Paragraphs().size()))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
      watch.WaitForPaint();
      const QPoint at = list->visualItemRect(list->item(chapters[i] - 1)).center();
      const int before = watch.paints;
      QElapsedTimer timer;
      timer.start();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      watch.WaitPast(before);
      const double ms = static_cast<double>(timer.nsecsElapsed()) * 1e-6;
      times[i].push_back(ms);
      pass += ms;
    }
    state.SetIterationTime(pass * 1e-3);
  }
  bookf->Close();
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const double first = median(times[0]);
  const double largest = median(times[1]);
  state.counters["chapter1_ms"] = first;
  state.counters["largest_ms"] = largest;
  state.counters["ratio"] = first > 0 ? largest / first : 0;
}

BENCHMARK(BM_LoadInHiddenViewAndFind)->Apply(Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTextEditFloor)->Apply(Chapters)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenInShownView)->Apply(Chapters)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamInShownView)->Apply(Chapters)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderClickToFirstChange)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderClickRatio)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderClickStage)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  platform::Application->Initialize();
  platform::Application->SetTitle(QStringLiteral("Quillmere"));
  const QByteArray env = qgetenv("QUILLMERE_BENCH_CHAPTER");
  const QString path =
      env.isEmpty() ? QStringLiteral(QUILLMERE_BENCH_CHAPTER) : QString::fromLocal8Bit(env);
  g_dir = new QTemporaryDir;
  content::SetTempDirForTesting(g_dir->filePath(QStringLiteral("tmp")));
  const QByteArray largest = bench::ReadAll(path);
  const QByteArray made = bench::WordProcessorChapter(largest);
  const QByteArray* sources[2] = {&largest, &made};
  for (int i = 0; i < 2; ++i) {
    Chapter& c = g_chapters[i];
    c.rtf = *sources[i];
    c.file = g_dir->filePath(QStringLiteral("chapter%1.rtf").arg(i));
    QFile f(c.file);
    if (!f.open(QIODevice::WriteOnly) || f.write(c.rtf) != c.rtf.size()) qFatal("cannot write");
  }
  CreateWindowSet();
  benchmark::AddCustomContext(
      "largest chapter", path.toStdString() + ", " + std::to_string(largest.size()) + " bytes");
  benchmark::AddCustomContext("word-processor chapter", std::to_string(made.size()) + " bytes");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::Application->Shutdown();
  delete g_dir;
  return 0;
}
