// The whole-book search against its floor, zlib inflating the same chapters into the same file.
//   bench_search                       the embedded book
//   QUILLMERE_BENCH_BOOK=DIR bench_search   a book folder (for instance one from tools/largebook)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/search.h"
#include "forms/work.h"
#include "platform/core/Application.h"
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

void BM_SearchWholeBook(benchmark::State& state) {
  UseChapters(static_cast<int>(state.range(0)));
  searchf->Edit1->SetText(QStringLiteral("الكتاب"));
  for (auto _ : state) searchf->Button1Click(nullptr);
  state.counters["chapters"] = Chapters();
  state.counters["hits"] = searchf->ListBox1->Items()->Count();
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
  for (auto* bm : {benchmark::RegisterBenchmark("InflateAllChapters", BM_InflateAllChapters),
                   benchmark::RegisterBenchmark("SearchWholeBook", BM_SearchWholeBook)}) {
    bm->Unit(benchmark::kMillisecond);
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
