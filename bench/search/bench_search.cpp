// The whole-book search against its floors: zlib inflating the same chapters into the same file,
// into memory one after another, and into memory on every core at once.
//   bench_search                       the embedded book
//   QUILLMERE_BENCH_BOOK=DIR bench_search   a book folder (for instance one from tools/largebook)
// Each search also reports peak_MB: the most memory the process held during the searches over
// what it held before them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "content/Catalogue.h"
#include "content/Extraction.h"
#include "content/Inflater.h"
#include "content/TempDir.h"
#include "forms/search.h"
#include "forms/work.h"
#include "platform/core/Application.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/richtext/TextModel.h"
#include "platform/system/Resources.h"
#include "tests/support/FixtureBook.h"

namespace {

std::unique_ptr<testing_support::ScopedResources> g_folder_book;

// Installs a book folder's contents list and chapters, compressed as the build does.
void InstallFolderBook(const QString& dir) {
  g_folder_book = std::make_unique<testing_support::ScopedResources>();
  g_folder_book->Add("TXT", "TEXT1", testing_support::ReadFile(dir + "/TXT/TEXT1.txt"));
  for (const QFileInfo& f : QDir(dir + "/RTF").entryInfoList({"*.rtf"}, QDir::Files))
    g_folder_book->Add("RTF", f.baseName(),
                       testing_support::Deflate(testing_support::ReadFile(f.filePath())));
  for (int n = 1; n <= 5; ++n)
    g_folder_book->Add("JPG", "IMAGE" + QString::number(n), testing_support::PlainJpeg(640, 480));
}

// Keeps the first `chapters` titles in the data window, so the search visits that many.
void UseChapters(int chapters) {
  content::ExtractPlain("txt", "text1", content::TempFile("x.txt"));
  QByteArray list = testing_support::ReadFile(content::TempFile("x.txt"));
  QList<QByteArray> lines = list.split('\n');
  if (chapters < lines.size()) lines = lines.mid(0, chapters);
  QFile out(content::TempFile("x.txt"));
  out.open(QIODevice::WriteOnly);
  out.write(lines.join('\n'));
  out.close();
  Form1->RichEdit1->Lines()->LoadFromFile(content::TempFile("x.txt"));
}

int Chapters() { return Form1->RichEdit1->Lines()->Count(); }

void BM_InflateAllChapters(benchmark::State& state) {
  UseChapters(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (int n = 1; n <= Chapters(); ++n) content::InflateChapter(n);
  state.counters["chapters"] = Chapters();
}

// Inflates chapter n into a buffer and drops it; returns the bytes inflated.
std::size_t InflateToMemory(int n, std::vector<unsigned char>& block) {
  const platform::TResourceStream resource(content::ChapterResourceName(n), QStringLiteral("rtf"));
  content::Inflater inflater(resource.Memory(), resource.Size());
  std::size_t total = 0;
  for (;;) {
    const std::size_t count = inflater.Read(block.data(), block.size());
    total += count;
    if (count < block.size()) return total;
  }
}

// The whole of chapter n, inflated into bytes.
void InflateWhole(int n, QByteArray& bytes) {
  const platform::TResourceStream resource(content::ChapterResourceName(n), QStringLiteral("rtf"));
  content::Inflater inflater(resource.Memory(), resource.Size());
  for (;;) {
    const qsizetype at = bytes.size();
    bytes.resize(at + static_cast<qsizetype>(content::kChapterBlock));
    const std::size_t count =
        inflater.Read(reinterpret_cast<unsigned char*>(bytes.data() + at), content::kChapterBlock);
    bytes.resize(at + static_cast<qsizetype>(count));
    if (count < content::kChapterBlock) return;
  }
}

void BM_InflateToMemory(benchmark::State& state) {
  UseChapters(static_cast<int>(state.range(0)));
  std::vector<unsigned char> block(content::kChapterBlock);
  for (auto _ : state)
    for (int n = 1; n <= Chapters(); ++n) benchmark::DoNotOptimize(InflateToMemory(n, block));
  state.counters["chapters"] = Chapters();
}

// Every chapter inflated to memory on as many threads as there are cores, each taking the next
// chapter nobody has taken: what the machine can do at most.
void BM_InflateToMemoryOnAllCores(benchmark::State& state) {
  UseChapters(static_cast<int>(state.range(0)));
  const int chapters = Chapters();
  const int threads =
      std::max(1, std::min(static_cast<int>(std::thread::hardware_concurrency()), chapters));
  for (auto _ : state) {
    std::atomic<int> next{1};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&] {
        std::vector<unsigned char> block(content::kChapterBlock);
        for (int n = next++; n <= chapters; n = next++)
          benchmark::DoNotOptimize(InflateToMemory(n, block));
      });
    for (std::thread& t : pool) t.join();
  }
  state.counters["chapters"] = chapters;
  state.counters["threads"] = threads;
}

// Every chapter inflated and read into a text model ready for finding, on as many threads as
// there are cores, in no order: the work the search's workers share, without the search.
void BM_InflateAndReadOnAllCores(benchmark::State& state) {
  UseChapters(static_cast<int>(state.range(0)));
  const int chapters = Chapters();
  const int threads =
      std::max(1, std::min(static_cast<int>(std::thread::hardware_concurrency()), chapters));
  for (auto _ : state) {
    std::atomic<int> next{1};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&] {
        for (int n = next++; n <= chapters; n = next++) {
          QByteArray bytes;
          InflateWhole(n, bytes);
          platform::TextModel model;
          platform::DocumentLoader::LoadBytes(bytes.constData(),
                                              static_cast<std::size_t>(bytes.size()), true, model);
          model.PrepareFind();
          benchmark::DoNotOptimize(model.Length());
        }
      });
    for (std::thread& t : pool) t.join();
  }
  state.counters["chapters"] = chapters;
  state.counters["threads"] = threads;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  return 0;
}

void BM_SearchWholeBook(benchmark::State& state) {
  UseChapters(static_cast<int>(state.range(0)));
  searchf->Edit1->SetText(QStringLiteral("الكتاب"));
  // The high-water mark starts again from what the process holds now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = StatusKb("VmRSS");
  for (auto _ : state) searchf->Button1Click(nullptr);
  state.counters["chapters"] = Chapters();
  state.counters["hits"] = searchf->ListBox1->Items()->Count();
  state.counters["peak_MB"] = static_cast<double>(StatusKb("VmHWM") - before) / 1024.0;
}

// A word the book does not hold: every chapter searched to its end, and the notice shown (to
// a sink, so nothing waits for a click).
void BM_SearchAbsentWord(benchmark::State& state) {
  UseChapters(static_cast<int>(state.range(0)));
  searchf->Edit1->SetText(QStringLiteral("كلمةليستفيالكتاب"));
  testing_support::RecordingSink boxes;
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = StatusKb("VmRSS");
  for (auto _ : state) searchf->Button1Click(nullptr);
  state.counters["chapters"] = Chapters();
  state.counters["hits"] = searchf->ListBox1->Items()->Count();
  state.counters["peak_MB"] = static_cast<double>(StatusKb("VmHWM") - before) / 1024.0;
}

// From Enter to the hit list painted, for a word with many hits, in a shown window.
void BM_EnterToListPainted(benchmark::State& state) {
  UseChapters(1000);
  searchf->Show();
  QApplication::processEvents();
  searchf->Edit1->SetText(QStringLiteral("ال"));
  for (auto _ : state) {
    searchf->Button1Click(nullptr);
    searchf->ListBox1->List()->repaint();
  }
  state.counters["hits"] = searchf->ListBox1->Items()->Count();
  searchf->Hide();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application->Initialize();
  platform::Application->SetTitle(QStringLiteral("Quillmere"));
  testing_support::ScopedTempDir temp;
  const QString folder = qEnvironmentVariable("QUILLMERE_BENCH_BOOK");
  if (!folder.isEmpty()) InstallFolderBook(folder);
  testing_support::CreateWindowSet();
  const int all = Chapters();
  for (auto* bm :
       {benchmark::RegisterBenchmark("InflateAllChapters", BM_InflateAllChapters),
        benchmark::RegisterBenchmark("InflateToMemory", BM_InflateToMemory),
        benchmark::RegisterBenchmark("InflateToMemoryOnAllCores", BM_InflateToMemoryOnAllCores),
        benchmark::RegisterBenchmark("InflateAndReadOnAllCores", BM_InflateAndReadOnAllCores),
        benchmark::RegisterBenchmark("SearchWholeBook", BM_SearchWholeBook),
        benchmark::RegisterBenchmark("SearchAbsentWord", BM_SearchAbsentWord)}) {
    // Timed by the clock: the work is on other threads while this one waits.
    bm->Unit(benchmark::kMillisecond)->UseRealTime();
    if (all >= 100) bm->Arg(all / 4)->Arg(all / 2);
    bm->Arg(all);
  }
  benchmark::RegisterBenchmark("EnterToListPainted", BM_EnterToListPainted)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::Application->Shutdown();
  return 0;
}
