/*
 * Runs the CUPS and PDF command-line tools and reads their printed output, so that tests can set
 * up a queue, follow its jobs and look into the finished PDFs. A tool that fails yields empty
 * text, which the parsers turn into an empty list, an empty string, -1 or an invalid size. Job
 * listings come from JobsAfter, which also fills a process-wide map of job names that later
 * listings draw on. To find what a print wrote, a caller takes OutputFiles first, prints, waits
 * with WaitForJobs, and hands the earlier list to NewOutputs.
 */
#include "tests/print/Spooler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <map>

namespace testing_support {

namespace {

// Runs a tool and returns what it wrote; empty when it could not run or failed.
QString Run(const QString& program, const QStringList& arguments, bool* ok = nullptr) {
  QProcess process;
  process.start(program, arguments);
  // Exit status and code mean something only once the process has ended, so the wait comes first.
  // It is false for a tool that cannot start or still runs after 60 seconds; the QProcess
  // destructor then kills a child that is left.
  const bool ran = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                   process.exitCode() == 0;
  if (ok) *ok = ran;
  return ran ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

// The spooler forgets a job's name soon after the job has ended; every name seen is kept here.
std::map<int, QString>& SeenNames() {
  static std::map<int, QString> names;
  return names;
}

QString QueueUri(const QString& queue) {
  return queue.isEmpty() ? QStringLiteral("ipp://localhost/")
                         : QStringLiteral("ipp://localhost/printers/") + queue;
}

}  // namespace

bool Spooler::AddPdfQueue(const QString& queue, const QStringList& options) {
  bool ok = false;
  // -E has to follow -p: there it enables the queue and lets it accept jobs, while ahead of -p
  // lpadmin takes it as a request for encryption.
  Run(QStringLiteral("lpadmin"),
      QStringList{QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("cups-pdf:/"), QStringLiteral("-m"),
                  QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")} +
          options,
      &ok);
  if (!ok) return false;
  // Else the PDF's text cannot be extracted.
  Run(QStringLiteral("lpadmin"),
      {QStringLiteral("-p"), queue, QStringLiteral("-o"),
       QStringLiteral("pdftops-renderer-default=pdftocairo")},
      &ok);
  return ok;
}

bool Spooler::RemoveQueue(const QString& queue) {
  bool ok = false;
  Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}, &ok);
  return ok;
}

QString Spooler::SchedulerProblem() {
  for (const char* tool : {"lpstat", "ipptool", "pdfinfo", "pdftotext"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
  if (!Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains(QStringLiteral("is running")))
    return QStringLiteral("the CUPS scheduler is not running (scripts/cups-test-server.sh start)");
  return {};
}

QString Spooler::Problem() {
  if (const QString problem = SchedulerProblem(); !problem.isEmpty()) return problem;
  const QString queue = DefaultQueue();
  if (queue.isEmpty()) return QStringLiteral("CUPS has no default queue");
  if (!Run(QStringLiteral("lpstat"), {QStringLiteral("-v"), queue})
           .contains(QStringLiteral("cups-pdf:")))
    return QStringLiteral("the default queue %1 is not a PDF queue").arg(queue);
  return {};
}

QString Spooler::DefaultQueue() {
  // As the print system itself does, PRINTER first.
  if (const QString named = qEnvironmentVariable("PRINTER"); !named.isEmpty()) return named;
  // lpstat -d prints a line such as "system default destination: office", which gives "office";
  // without a default the line has no colon after "destination", so nothing matches.
  const QString out = Run(QStringLiteral("lpstat"), {QStringLiteral("-d")});
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("destination: (\\S+)")).match(out);
  return m.hasMatch() ? m.captured(1) : QString();
}

std::vector<Spooler::Job> Spooler::JobsAfter(const QString& queue, int after) {
  const QString csv = Run(QStringLiteral("ipptool"), {QStringLiteral("-c"), QueueUri(queue),
                                                      QStringLiteral(QUILLMERE_GET_JOBS_TEST)});
  std::vector<Job> jobs;
  for (const QString& line : csv.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(u',');
    bool numeric = false;
    const int id = fields.value(0).toInt(&numeric);
    // With after 7, "8,Title,completed" is kept and "7,Title,completed" dropped. A row that does
    // not begin with a number, such as a heading, goes too, and the size test guards the reads of
    // fields 1 and 2 below.
    if (!numeric || fields.size() < 3 || id <= after) continue;
    QString name = fields[1];
    if (!name.isEmpty())
      SeenNames()[id] = name;
    else if (const auto seen = SeenNames().find(id); seen != SeenNames().end())
      name = seen->second;
    jobs.push_back({id, name, fields[2]});
  }
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return jobs;
}

int Spooler::LastJobId(const QString& queue) {
  const std::vector<Job> jobs = JobsAfter(queue, 0);
  return jobs.empty() ? 0 : jobs.back().id;
}

bool Spooler::WaitForJobs(const QString& queue, int after, int count, int timeout_ms) {
  return QTest::qWaitFor(
      [&] {
        const std::vector<Job> jobs = JobsAfter(queue, after);
        // count is a minimum: further jobs above after must have ended too. A state not named
        // below counts as ended, "aborted" among them, so true does not mean that the job was
        // printed.
        if (static_cast<int>(jobs.size()) < count) return false;
        for (const Job& job : jobs)
          if (job.state == QLatin1String("pending") || job.state == QLatin1String("processing") ||
              job.state == QLatin1String("held"))
            return false;
        return true;
      },
      timeout_ms);
}

QString Spooler::OutputDirectory() {
  QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
  QFile config(QStringLiteral("/etc/cups/cups-pdf.conf"));
  if (config.open(QIODevice::ReadOnly)) {
    for (const QByteArray& raw : config.readAll().split('\n')) {
      const QString line = QString::fromUtf8(raw).trimmed();
      // "Out ${HOME}/PDF" leaves "${HOME}/PDF" once the four characters are cut. The blank or tab
      // is part of the test so that a longer key beginning with Out is not taken, and the last
      // such line wins.
      if (line.startsWith(QStringLiteral("Out ")) || line.startsWith(QStringLiteral("Out\t")))
        out = line.mid(4).trimmed();
    }
  }
  out.replace(QStringLiteral("${HOME}"), QDir::homePath());
  out.replace(QStringLiteral("${USER}"), qEnvironmentVariable("USER", QStringLiteral("root")));
  return out;
}

QStringList Spooler::OutputFiles() {
  QStringList files;
  const QDir dir(OutputDirectory());
  // A file overwritten under its old name gets a new time or size and so a new entry, which is how
  // NewOutputs notices it.
  for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
    files << info.absoluteFilePath() + u'|' +
                 QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
                 QString::number(info.size());
  return files;
}

QStringList Spooler::NewOutputs(const QStringList& before) {
  // The PDF backend names a file after its job; a file of another queue's job is not ours.
  QSet<int> ours;
  for (const Job& job : JobsAfter(DefaultQueue(), 0)) ours.insert(job.id);
  static const QRegularExpression job_id(QStringLiteral("job_(\\d+)[^/]*$"));
  QStringList fresh;
  for (const QString& entry : OutputFiles()) {
    if (before.contains(entry)) continue;
    const QString file = entry.section(u'|', 0, 0);
    const QRegularExpressionMatch m = job_id.match(file);
    // For ".../a-job_12.pdf" the number is 12, and the file stays only if the default queue lists
    // job 12. A file without a job number cannot be placed and is kept.
    if (m.hasMatch() && !ours.contains(m.captured(1).toInt())) continue;
    fresh << file;
  }
  fresh.sort();
  return fresh;
}

int Spooler::PageCount(const QString& pdf) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                        .match(Run(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString Spooler::Title(const QString& pdf) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Title:\\s+(.*)"))
                                        .match(Run(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString Spooler::Text(const QString& pdf, int page) {
  QStringList arguments;
  if (page > 0)
    arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
              << QString::number(page);
  // The dash sends the text to standard output, where Run reads it; without it pdftotext writes a
  // text file beside the PDF.
  arguments << pdf << QStringLiteral("-");
  return Run(QStringLiteral("pdftotext"), arguments);
}

QStringList Spooler::WordBoxes(const QString& pdf, int page) {
  const QString html = Run(QStringLiteral("pdftotext"),
                           {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                            QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                     "yMax=\"([\\d.]+)\">([^<]*)</word>"));
  QStringList boxes;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    // All five captures go into one arg call, which fills the markers in a single pass, so a
    // printed word such as "%1" is not itself replaced.
    const QRegularExpressionMatch m = it.next();
    // A printed letter may carry its presentation form, which folds back into the letter.
    boxes << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4),
                      m.captured(5).normalized(QString::NormalizationForm_KC));
  }
  return boxes;
}

QSizeF Spooler::PageSize(const QString& pdf) {
  // pdfinfo called without a page range gives the first page's size: "Page size: 595 x 842 pts"
  // becomes 595 by 842, and no match becomes an invalid QSizeF.
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
          .match(Run(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

}  // namespace testing_support
