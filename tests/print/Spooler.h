#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace testing_support {

// The CUPS spooler as the printing tests see it from outside: the default queue, its jobs, and
// the PDF files its PDF backend writes.
class Spooler {
 public:
  struct Job {
    int id;
    QString name;
    QString state;  // "pending", "processing", "completed", "aborted", ...
  };

  // Empty when the default queue is a PDF queue these tests can read back; else what is wrong.
  static QString Problem();
  // Empty when the scheduler runs and the tools are there; else what is wrong.
  static QString SchedulerProblem();
  static QString DefaultQueue();
  // Jobs of the queue (of every queue when it is empty) with an id above after, oldest first.
  static std::vector<Job> JobsAfter(const QString& queue, int after);
  static int LastJobId(const QString& queue);
  // Waits until count jobs above after have ended; false when they have not within the time.
  // Call it as soon as the jobs are sent: the spooler tells a job's name only for a short while
  // after it has ended, and the names seen while waiting are remembered.
  static bool WaitForJobs(const QString& queue, int after, int count, int timeout_ms = 60000);

  // The folder the PDF backend writes the current user's files to.
  static QString OutputDirectory();
  // The PDF files there, with their modification times, to tell new output from old.
  static QStringList OutputFiles();
  // The files written since the listing was taken (new names or newer times).
  static QStringList NewOutputs(const QStringList& before);

  // Adds a PDF queue with lpadmin options of its own (as root); false when lpadmin fails.
  static bool AddPdfQueue(const QString& queue, const QStringList& options = {});
  static bool RemoveQueue(const QString& queue);

  static int PageCount(const QString& pdf);
  static QString Title(const QString& pdf);
  // The text of one page (from 1), or of all pages with page 0.
  static QString Text(const QString& pdf, int page = 0);
  // Each word of a page with its box in points: "x0 y0 x1 y1 word".
  static QStringList WordBoxes(const QString& pdf, int page);
  // The page size in points.
  static QSizeF PageSize(const QString& pdf);
};

}  // namespace testing_support
