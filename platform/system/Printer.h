#pragma once

#include <QPainter>
#include <QRect>
#include <QString>
#include <memory>

class QPrinter;

namespace platform {

// The program's printer: the system's default printer, looked up at the first job and kept for
// the rest of the run. One BeginDoc ... EndDoc is one job in the spooler, named by Title.
class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  void SetTitle(const QString& title) { title_ = title; }
  const QString& Title() const { return title_; }

  // Starts a job with its first page. Throws Exception("Printing in progress") while a job is
  // running or being started, Exception("There is no default printer currently selected") when
  // the system names none, Exception("Printer selected is not valid") when the printer cannot
  // be opened or the print system gives no answer within a few seconds (events are handled
  // while it is asked).
  void BeginDoc();
  // Ends the current page and starts the next one.
  void NewPage();
  // Ends the last page and hands the job to the spooler.
  void EndDoc();
  // Drops the running job; nothing of it reaches the spooler.
  void Abort();

  // From the moment BeginDoc is called until the job ends or fails to start.
  bool Printing() const { return printing_ || asking_; }
  // The painter of the running job, in device pixels from the corner of the printable area.
  QPainter* Canvas() { return &painter_; }
  // The device, once a job has been started.
  QPrinter* Handle() const { return device_.get(); }
  // Dots per inch of the device across and down.
  int LogPixelsX() const;
  int LogPixelsY() const;
  // The printable area of a page, in the canvas's coordinates.
  QRect PrintableArea() const;

 private:
  void OpenDevice();

  QString title_;
  std::unique_ptr<QPrinter> device_;
  QPainter painter_;
  bool printing_ = false;
  bool asking_ = false;
};

// The printer object, created at the first call and kept until the toolkit goes.
TPrinter* Printer();

}  // namespace platform
