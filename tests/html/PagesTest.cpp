// The information pages of the real book in the real web engine: which hot spot opens which page,
// the page file's life, the window's place and size, minimising, and how a page is displayed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <functional>
#include <optional>

#include "content/TempDir.h"
#include "forms/html.h"
#include "forms/main.h"
#include "platform/base/Exception.h"
#include "platform/core/Application.h"
#include "platform/richtext/Codepage.h"
#include "platform/system/Resources.h"
#include "tests/html/ProcessTree.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::RecordingSink;
using testing_support::ScopedTempDir;

namespace {

constexpr int kLoadTimeoutMs = 30000;

// The title a page resource declares, decoded from its code page.
QString DeclaredTitle(const QString& resource) {
  const ResourceEntry* entry = FindResource(QStringLiteral("HTM"), resource);
  if (!entry) return {};
  const QString page = QString::fromStdU16String(
      DecodeCodepage(1256, reinterpret_cast<const char*>(entry->data), entry->size));
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("<title>([^<]*)</title>")).match(page);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QWebEnginePage* ShownPage() {
  QWebEngineView* view = htmlf->WebBrowser1->View();
  return view ? view->page() : nullptr;
}

bool WaitForTitle(const QString& title) {
  return QTest::qWaitFor([&] { return ShownPage() && ShownPage()->title() == title; },
                         kLoadTimeoutMs);
}

// Counts the loads the shown page finishes while it lives.
class LoadWatch {
 public:
  LoadWatch()
      : connection_(QObject::connect(ShownPage(), &QWebEnginePage::loadFinished,
                                     [this](bool ok) { ok ? ++loaded : ++failed; })) {}
  ~LoadWatch() { QObject::disconnect(connection_); }
  bool WaitForLoads(int n) {
    return QTest::qWaitFor([&] { return loaded + failed >= n; }, kLoadTimeoutMs);
  }
  int loaded = 0;
  int failed = 0;

 private:
  QMetaObject::Connection connection_;
};

// Runs a script in the engine's own world (the pages' scripts are off) and waits for its value.
QVariant Evaluate(const QString& script) {
  QVariant result;
  bool done = false;
  ShownPage()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
    result = v;
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, kLoadTimeoutMs))
    ADD_FAILURE() << "no answer to " << script.toStdString();
  return result;
}

void Click(const TControl* control) {
  QTest::mouseClick(control->Widget(), Qt::LeftButton, {}, control->Widget()->rect().center());
}

class Pages : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool created = false;
    if (created) return;
    created = true;
    temp_ = new ScopedTempDir;
    testing_support::CreateWindowSet();
    mainf->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainf->Widget()));
  }

  // Clicks a hot spot of the main menu and runs inside while the page window is shown modally;
  // a window that inside leaves open is closed, so a failed check cannot hang the test.
  void WhileOpen(const TControl* hot_spot, const std::function<void()>& inside) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      if (QTest::qWaitForWindowExposed(htmlf->Widget())) inside();
      if (htmlf->Visible()) htmlf->Close();
    });
    Click(hot_spot);
    EXPECT_TRUE(ran) << "the page window was not shown modally";
    EXPECT_FALSE(htmlf->Visible());
  }

  static ScopedTempDir* temp_;
  RecordingSink boxes_;
};

ScopedTempDir* Pages::temp_ = nullptr;

}  // namespace

// Runs first of all the suite's tests: only the first showing centres the window.
TEST_F(Pages, FirstShowingIsCentredAt800x600AndStartsTheEngine) {
  ASSERT_EQ(htmlf->WebBrowser1->View(), nullptr) << "the engine started before any page";
  ASSERT_EQ(testing_support::CountDescendants(getpid(), QStringLiteral("QtWebEngineProc")), 0);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  WhileOpen(mainf->Label6, [&] {
    EXPECT_EQ(QSize(htmlf->Width(), htmlf->Height()), QSize(800, 600));
    EXPECT_EQ(QPoint(htmlf->Left(), htmlf->Top()),
              QPoint((screen.width() - 800) / 2, (screen.height() - 600) / 2));
    EXPECT_EQ(htmlf->WebBrowser1->Widget()->geometry(), QRect(47, 66, 706, 481));
    ASSERT_NE(htmlf->WebBrowser1->View(), nullptr);
    EXPECT_EQ(htmlf->WebBrowser1->View()->geometry(), QRect(0, 0, 706, 481));
    ASSERT_TRUE(WaitForTitle(DeclaredTitle(QStringLiteral("FIRST1"))));
    // The check that a run without pages has no engine process relies on seeing this one.
    EXPECT_GT(testing_support::CountDescendants(getpid(), QStringLiteral("QtWebEngineProc")), 0);
  });
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes.front().text.toStdString();
}

TEST_F(Pages, OpeningTheSamePageTwiceExtractsAndNavigatesAgain) {
  const QString file = content::TempFile(QStringLiteral("2.htm"));
  const QString title = DeclaredTitle(QStringLiteral("FIRST2"));
  WhileOpen(mainf->Label7, [&] { EXPECT_TRUE(WaitForTitle(title)); });
  ASSERT_FALSE(QFile::exists(file));

  ASSERT_NE(ShownPage(), nullptr);
  LoadWatch loads;
  WhileOpen(mainf->Label7, [&] {
    EXPECT_TRUE(QFile::exists(file)) << "the page was not extracted again";
    EXPECT_TRUE(loads.WaitForLoads(1)) << "the page was not navigated to again";
    EXPECT_EQ(ShownPage()->title(), title);
  });
  EXPECT_EQ(loads.loaded, 1);
  EXPECT_EQ(loads.failed, 0);
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(Pages, Label2MinimisesTheWholeProgram) {
  WhileOpen(mainf->Label8, [&] {
    Click(htmlf->Label2);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return htmlf->Widget()->isMinimized() && mainf->Widget()->isMinimized(); }, 5000))
        << "page window minimised: " << htmlf->Widget()->isMinimized()
        << ", main menu minimised: " << mainf->Widget()->isMinimized();
    htmlf->Widget()->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([] { return !htmlf->Widget()->isMinimized(); }, 5000));
    Click(htmlf->Label1);
  });
  mainf->Widget()->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([] { return !mainf->Widget()->isMinimized(); }, 5000));
}

TEST_F(Pages, ANavigationThatCannotStartFails) {
  EXPECT_THROW(htmlf->WebBrowser1->Navigate(QString()), Exception);
}

// A page written here in the pages' own form: Windows-1256 declared by a meta element, right to
// left, its look from a style block, link elements naming companion files that do not exist, and
// two things on the network that must not be fetched.
TEST_F(Pages, APageIsShownAsItsFileDeclaresAndNothingIsFetchedFromTheNetwork) {
  QTcpServer network;
  ASSERT_TRUE(network.listen(QHostAddress::LocalHost));
  const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(network.serverPort());
  const QString heading = QStringLiteral("سيرة المؤلف");
  const QString body = QStringLiteral("وُلد في مدينة صغيرة على شاطئ البحر");
  const QString html =
      QStringLiteral(
          "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
          "<html dir=rtl><head>\r\n"
          "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1256\">\r\n"
          "<link rel=File-List href=\"9.files/filelist.xml\">\r\n"
          "<link rel=themeData href=\"9.files/themedata.thmx\">\r\n"
          "<link rel=colorSchemeMapping href=\"9.files/colorschememapping.xml\">\r\n"
          "<link rel=stylesheet href=\"%1style.css\">\r\n"
          "<title>%2</title>\r\n"
          "<style><!-- p.MsoNormal {color:#123456; text-align:right} --></style>\r\n"
          "</head><body><h2 id=h>%2</h2><p class=MsoNormal id=p>%3</p>\r\n"
          "<img src=\"%1picture.png\"></body></html>\r\n")
          .arg(remote, heading, body);
  const QString file = content::TempFile(QStringLiteral("9.htm"));
  content::EnsureTempDir();
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(testing_support::ToCp1256(html));
  out.close();

  WhileOpen(mainf->Label6, [&] {
    ASSERT_TRUE(WaitForTitle(DeclaredTitle(QStringLiteral("FIRST1"))));
    htmlf->WebBrowser1->Navigate(file);
    ASSERT_TRUE(WaitForTitle(heading));
    EXPECT_EQ(Evaluate(QStringLiteral("document.characterSet")).toString().toLower(),
              "windows-1256");
    EXPECT_EQ(Evaluate(QStringLiteral("document.getElementById('p').textContent")).toString(),
              body);
    EXPECT_EQ(Evaluate(QStringLiteral("getComputedStyle(document.getElementById('p')).direction"))
                  .toString(),
              "rtl");
    EXPECT_EQ(
        Evaluate(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
        "rgb(18, 52, 86)");
    QTest::qWait(500);
    EXPECT_FALSE(network.hasPendingConnections()) << "the page reached the network";
  });
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes.front().text.toStdString();
}

struct PageCase {
  const char* hot_spot;  // of the main menu
  const char* resource;
  const char* file;
  const char* closer;  // of the page window
};

class PageHotSpot : public Pages, public testing::WithParamInterface<PageCase> {};

TControl* ControlOf(TForm* form, const char* name) {
  for (const auto& control : form->Controls())
    if (control->Name() == QLatin1String(name)) return control.get();
  return nullptr;
}

TEST_P(PageHotSpot, OpensItsOwnPageWhoseFileLivesUntilTheWindowCloses) {
  const PageCase c = GetParam();
  const QString file = content::TempFile(QString::fromLatin1(c.file));
  const QString title = DeclaredTitle(QString::fromLatin1(c.resource));
  ASSERT_FALSE(title.isEmpty());
  TControl* closer = ControlOf(htmlf, c.closer);
  ASSERT_NE(closer, nullptr);
  // The browser still holds the page shown last; only a load after the click counts.
  std::optional<LoadWatch> loads;
  if (ShownPage()) loads.emplace();
  bool closed_by_hot_spot = false;
  WhileOpen(ControlOf(mainf, c.hot_spot), [&] {
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(loads ? loads->WaitForLoads(1) : WaitForTitle(title));
    EXPECT_EQ(ShownPage()->title(), title);
    EXPECT_TRUE(QFile::exists(file)) << "the page file went while the window is open";
    Click(closer);
    // The modal loop ends once this handler returns; the result says it was asked to.
    closed_by_hot_spot = htmlf->ModalResult() == mrCancel;
  });
  EXPECT_TRUE(closed_by_hot_spot);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes.front().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(MainMenu, PageHotSpot,
                         testing::Values(PageCase{"Label6", "FIRST1", "1.htm", "Label1"},
                                         PageCase{"Label7", "FIRST2", "2.htm", "Label3"},
                                         PageCase{"Label8", "FIRST3", "3.htm", "Label1"},
                                         PageCase{"Label6", "FIRST1", "1.htm", "Label3"}),
                         [](const testing::TestParamInfo<PageCase>& info) {
                           return std::string(info.param.hot_spot) + "ClosedBy" + info.param.closer;
                         });
