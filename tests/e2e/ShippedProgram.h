#pragma once

#include <sys/resource.h>

#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

#include "tests/support/Desktop.h"

// Messages and paths read as text in the tests' failures.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace e2e {

// The sizes of the program's skinned windows: splash, menu, reader and page, search.
inline const QSize kSplash{552, 316}, kMenu{640, 480}, kReader{800, 600}, kSearch{640, 251};
// Painted buttons, as client points of their windows: the menu's first entry (the reader), the
// menu's and the reader's crosses, and the reader's first chapter title.
inline const QPoint kMenuReaderEntry{560, 80}, kMenuClose{620, 17}, kReaderClose{777, 18},
    kReaderFirstTitle{400, 63};

// The menu and the reader opened from it; 0 for a window that did not come.
struct MenuAndReader {
  desktop::WindowId menu = 0;
  desktop::WindowId reader = 0;
};

// A program as users get it, run as a process of its own on the test's display, with the
// runtime directory the test gives it (none: XDG_RUNTIME_DIR unset). Ended when the object goes.
class ShippedProgram {
 public:
  explicit ShippedProgram(const QString& runtime_dir, const QString& binary = QUILLMERE_PROGRAM);
  ~ShippedProgram();
  ShippedProgram(const ShippedProgram&) = delete;
  ShippedProgram& operator=(const ShippedProgram&) = delete;

  QProcessEnvironment& Environment() { return environment_; }
  // A resource limit the process starts under.
  void Limit(int resource, rlim_t bytes);
  bool Start();
  qint64 Pid() const { return process_.processId(); }

  // The program's one window of that client size, waited for; 0 when it did not come.
  desktop::WindowId WaitWindow(QSize size, int timeout_ms = 10000);
  bool WaitGone(QSize size, int timeout_ms = 10000);
  // Clicks a client point of a window at its place on the screen.
  void Click(desktop::WindowId window, QPoint point);
  // The program's windows that are none of its skinned ones: the message boxes it shows.
  std::vector<desktop::WindowId> Boxes() const;
  // Waits for a message box, lets it stand for wait_ms as a slow reader would, answers it with
  // Enter and returns the error the program reported with it (empty when no box came).
  QString AnswerBox(int timeout_ms = 10000, int wait_ms = 0);
  // Answers every box that comes within the time.
  void AnswerBoxesFor(int ms);
  // Every error the program reported so far ("<program>: <message>" on standard error), and
  // everything else it wrote there.
  QStringList Errors();
  QString Stderr();
  // Waits for the end: the exit code, or -1 when it did not end by itself in time or crashed.
  int WaitExit(int timeout_ms = 15000);

  // Waits for the main menu, then opens the reader from it and waits for that.
  MenuAndReader OpenReader();
  // Closes the reader, then the menu, and waits for the end after the farewell (see WaitExit).
  int CloseReaderAndMenu(const MenuAndReader& windows);

 private:
  void ReadStderr();

  QString binary_;
  QProcessEnvironment environment_;
  QProcess process_;
  std::vector<std::pair<int, rlim_t>> limits_;
  QString stderr_;
};

}  // namespace e2e
