// The main menu and the frame of the program's windows, in process with the real book and real
// pointer input: entries opening their windows modally, the cursor over hot spots and the gap
// between them, centring at the size a show handler sets, minimising and restoring the whole
// program, the one taskbar entry, and a skin that cannot be loaded.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QWindow>

#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/html.h"
#include "forms/main.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/work.h"
#include "platform/core/Application.h"
#include "platform/system/Resources.h"
#include "tests/support/FixtureBook.h"
#include "tests/support/TestForms.h"
#include "tests/support/TestSupport.h"

using namespace platform;
using testforms::ClickControl;
using testforms::Hidden;
using testforms::OurStacking;
using testforms::RunModal;
using testforms::WaitActive;
using testforms::WaitMapped;
using testforms::WhenModal;
using testforms::WindowOf;

namespace {

// The forms are globals that outlive a test, so whatever a test changes on them has to be put
// back: SetUp hooks the menu's show handler and clears the closing flag, and TearDown unhooks,
// stops the timers and hides the windows. A test passes its steps to ShowMenu as a lambda, checks
// inside it what holds while the menu is up, and checks after it what closing left behind.
class MenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The window set is built once per process. A second suite, or one that runs after another has
    // built it, goes on with the same forms.
    if (!splashf) testing_support::CreateWindowSet();
  }
  void SetUp() override {
    temp_ = std::make_unique<testing_support::ScopedTempDir>();
    // Closing the menu leaves this flag set, and tests read it both ways, so a value left by the
    // test before would decide the result.
    splashf->closing = false;
    menu_show_ = mainf->OnShow;
    // Counts the show and then runs the real handler, which still has to do its work. The lambda
    // holds this fixture's pointer, so it must be off the form before the fixture is destroyed.
    mainf->OnShow = [this](TObject* sender) {
      ++menu_shows_;
      menu_show_(sender);
    };
  }
  void TearDown() override {
    mainf->OnShow = menu_show_;
    Quiet();
    testforms::HideAll();
  }

  // The farewell started by closing the menu would end the test program: the splash sequence
  // is stopped where it stands.
  static void Quiet() {
    splashf->Timer1->SetEnabled(false);
    splashf->Timer2->SetEnabled(false);
    mainf->Timer1->SetEnabled(false);
  }
  // Returns once the menu's modal loop has ended, so the body must end by closing the menu. Quiet
  // runs before anything else can process events, because a farewell timer left enabled would fire
  // during a later wait.
  TModalResult ShowMenu(const std::function<void()>& body) {
    const TModalResult result = RunModal(mainf, body);
    Quiet();
    return result;
  }
  // Reads the shape set on the native window, which changes as the pointer moves between hot spots
  // and picture.
  Qt::CursorShape MenuCursor() const { return mainf->Widget()->windowHandle()->cursor().shape(); }
  ::testing::AssertionResult CursorAt(QPoint point, Qt::CursorShape expected) const {
    // The point is in the menu's client coordinates and is turned into device pixels for the real
    // pointer. The move comes back as an event through the X server, so the shape is polled for up
    // to two seconds instead of being read at once.
    desktop::MoveTo(desktop::DevicePoint(mainf->Widget(), point));
    if (desktop::WaitUntil([&] { return MenuCursor() == expected; }, 2000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "cursor " << MenuCursor() << " at " << point.x() << "," << point.y();
  }

  std::unique_ptr<testing_support::ScopedTempDir> temp_;
  testing_support::RecordingSink boxes_;
  // The handler found at SetUp: the counting wrapper calls it and TearDown puts it back.
  TNotifyEvent menu_show_;
  int menu_shows_ = 0;
};

}  // namespace

TEST_F(MenuTest, EntriesOpenTheirWindowsModallyAndTheMenuComesBackAsItWas) {
  struct Entry {
    TLabel* label;
    TForm* window;
  };
  ShowMenu([&] {
    ASSERT_TRUE(WaitActive(mainf));
    // The second round shows that closing an entry's window leaves both the entry and the window
    // fit to be opened again.
    for (int round = 0; round < 2; ++round) {
      for (const Entry& entry : {Entry{mainf->Label4, bookf}, Entry{mainf->Label5, searchf}}) {
        bool was_modal = false;
        // Set up before the click, so that it is already waiting when the window becomes modal.
        WhenModal(entry.window, [&] {
          was_modal = true;
          EXPECT_FALSE(mainf->Enabled()) << "the menu is disabled under its entry's window";
          EXPECT_EQ(Application->InnermostModal(), entry.window);
          EXPECT_TRUE(WaitActive(entry.window));
          entry.window->Close();
        });
        ClickControl(entry.label);
        // The window is also invisible before the click takes effect, so its visibility alone
        // would end the wait at once; was_modal proves that it opened in between.
        ASSERT_TRUE(desktop::WaitUntil([&] { return was_modal && !entry.window->Visible(); }));
        EXPECT_TRUE(mainf->Enabled());
        EXPECT_TRUE(WaitActive(mainf)) << "the menu is the active window again";
      }
    }
    mainf->Close();
  });
  // Two rounds of two entries open four windows over the menu, yet the count stays at the one show
  // that began the loop.
  EXPECT_EQ(menu_shows_, 1) << "opening and closing entries never shows the menu again";
  EXPECT_TRUE(splashf->closing) << "closing the menu starts the farewell";
}

TEST_F(MenuTest, TheHandShowsOverEveryHotSpotAndTheArrowOverPictureAndGap) {
  ShowMenu([&] {
    EXPECT_TRUE(CursorAt({300, 300}, Qt::ArrowCursor)) << "arrow in a window just shown";
    EXPECT_TRUE(CursorAt({560, 80}, Qt::PointingHandCursor));
    EXPECT_TRUE(CursorAt({300, 300}, Qt::ArrowCursor));
    EXPECT_TRUE(CursorAt({586, 18}, Qt::PointingHandCursor)) << "the minimise hot spot";
    EXPECT_TRUE(CursorAt({603, 15}, Qt::ArrowCursor)) << "the one-pixel gap at x = 603";
    EXPECT_TRUE(CursorAt({620, 17}, Qt::PointingHandCursor)) << "the exit hot spot";
    // The same column lower down: the gap is not just a single point between the two hot spots.
    EXPECT_TRUE(CursorAt({603, 20}, Qt::ArrowCursor));
    for (TLabel* label :
         {mainf->Label5, mainf->Label6, mainf->Label7, mainf->Label8, mainf->Label11}) {
      EXPECT_TRUE(CursorAt(label->BoundsRect().center(), Qt::PointingHandCursor))
          << label->Name().toStdString();
      // Going back to the picture makes the next label start from an arrow. Otherwise the hand
      // left by the previous label would satisfy the check before the pointer had any effect.
      EXPECT_TRUE(CursorAt({100, 100}, Qt::ArrowCursor));
    }
    // A click in the gap does nothing: the menu stays, nothing is minimised.
    desktop::ClickAt(desktop::DevicePoint(mainf->Widget(), QPoint(603, 15)));
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
    // reaction time to show.
    QTest::qWait(300);
    EXPECT_TRUE(mainf->Visible());
    EXPECT_FALSE(Application->Minimized());
    EXPECT_FALSE(splashf->closing);
    mainf->Close();
  });
}

TEST_F(MenuTest, TheReaderResizedByItsShowHandlerIsCentredAt800By600) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ShowMenu([&] {
    bool seen = false;
    WhenModal(bookf, [&] {
      seen = true;
      EXPECT_EQ(QSize(bookf->Width(), bookf->Height()), QSize(800, 600));
      // On a 1280 x 1024 screen this gives 240 and the top 212. On a screen 640 wide the half
      // difference is -80, and the window is held at 0 so that its left edge stays on the screen.
      EXPECT_EQ(bookf->Left(), std::max(0, (screen.width() - 800) / 2));
      EXPECT_EQ(bookf->Top(), std::max(0, (screen.height() - 600) / 2));
      ClickControl(bookf->Label3);  // the bottom close hot spot, below the stored height
    });
    ClickControl(mainf->Label4);
    EXPECT_TRUE(desktop::WaitUntil([&] { return seen && !bookf->Visible(); }));
    mainf->Close();
  });
}

TEST_F(MenuTest, MinimisingFromTheReaderHidesEveryWindowAndRestoringBringsThemBackModal) {
  splashf->Show();
  // Comes after Show, so that a timer enabled by the showing is stopped too and the splash stays
  // up for the whole test.
  Quiet();
  ASSERT_TRUE(WaitMapped(splashf));
  ShowMenu([&] {
    bool done = false;
    WhenModal(bookf, [&] {
      // Kept for comparison after the restore, which has to bring the windows back in this same
      // order and not merely make them visible.
      const auto before = OurStacking();
      ASSERT_EQ(before, (std::vector<desktop::WindowId>{WindowOf(splashf), WindowOf(mainf),
                                                        WindowOf(bookf)}));
      // One taskbar entry, the program's, whatever is shown; the data window is never mapped.
      const std::vector<desktop::WindowId> entries = testforms::OurTaskbarEntries();
      ASSERT_EQ(entries, std::vector<desktop::WindowId>{WindowOf(splashf)});
      EXPECT_EQ(desktop::NetWmName(entries[0]), "Quillmere");
      // The icon property holds the width, the height and then one value per pixel: 2 + 2304 =
      // 2306 for a single 48 x 48 image.
      EXPECT_EQ(desktop::IconLength(entries[0]), 2 + 48 * 48) << "the 48 x 48 MAINICON";
      const auto clients = desktop::ClientList();
      EXPECT_EQ(std::find(clients.begin(), clients.end(), WindowOf(Form1)), clients.end());

      ClickControl(bookf->Label2);
      EXPECT_TRUE(
          desktop::WaitUntil([&] { return Hidden(splashf) && Hidden(mainf) && Hidden(bookf); }));
      // The splash owns the only taskbar entry, so activating it alone must bring back all three
      // windows.
      desktop::ActivateAsTaskbar(entries[0]);
      EXPECT_TRUE(desktop::WaitUntil([&] {
        return !Hidden(splashf) && !Hidden(mainf) && !Hidden(bookf) && !Application->Minimized();
      }));
      // Polled on its own, since the stacking may settle later than the moment the windows stop
      // being hidden.
      EXPECT_TRUE(desktop::WaitUntil([&] { return OurStacking() == before; }));
      EXPECT_TRUE(WaitActive(bookf));
      EXPECT_TRUE(bookf->Modal()) << "the reader is still modal over the menu";
      EXPECT_FALSE(mainf->Enabled());
      EXPECT_FALSE(splashf->Enabled());
      done = true;
      bookf->Close();
    });
    ClickControl(mainf->Label4);
    // The callback waits several times for the window manager before it sets done, hence the
    // longer limit here.
    EXPECT_TRUE(desktop::WaitUntil([&] { return done && !bookf->Visible(); }, 20000));
    mainf->Close();
  });
}

TEST_F(MenuTest, ASkinThatCannotBeLoadedShowsTheErrorBoxAndTheMenuStillWorks) {
  // The real book without the menu's picture.
  testing_support::ScopedResources book;
  const ResourceTable real = InstalledResources();
  for (std::size_t i = 0; i < real.count; ++i) {
    const ResourceEntry& e = real.entries[i];
    if (QByteArray(e.name) == "IMAGE2") continue;
    book.Add(e.type, e.name,
             QByteArray(reinterpret_cast<const char*>(e.data), static_cast<qsizetype>(e.size)));
  }
  // What the data window held before, so that a skipped reload shows.
  const QString marker = temp_->File("marker.txt");
  {
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("only this line\r\n");
  }
  Form1->RichEdit1->Lines()->LoadFromFile(marker);
  // Null when no earlier show in this process has loaded the picture, so the checks below allow
  // for both cases.
  const QImage before = mainf->Image1->Picture()->Image();

  ShowMenu([&] {
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].kind, MessageKind::Error);
    EXPECT_EQ(boxes_.boxes[0].text, "Resource image2 not found.");
    EXPECT_TRUE(mainf->Widget()->isVisible());
    EXPECT_EQ(Form1->RichEdit1->Lines()->Count(), 1) << "the contents list was not loaded again";
    EXPECT_FALSE(QFile::exists(content::TempFile("x.txt")));
    EXPECT_EQ(mainf->Image1->Picture()->Image(), before) << "the previous picture, if any, stays";
    if (before.isNull()) {
      const QImage shot = mainf->Widget()->grab().toImage();
      EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(81, 81, 81))
          << "the window shows its dark grey background";
    }
    // The hot spots work over the bare background.
    bool opened = false;
    WhenModal(bookf, [&] {
      opened = true;
      bookf->Close();
    });
    ClickControl(mainf->Label4);
    EXPECT_TRUE(desktop::WaitUntil([&] { return opened && !bookf->Visible(); }));
    // Leaves by the hot spot instead of calling Close, so the closing flag checked below also
    // proves that the click got through.
    ClickControl(mainf->Label9);
  });
  EXPECT_TRUE(splashf->closing) << "the exit hot spot left through the farewell";
}
