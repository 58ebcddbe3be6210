// bench_memory: the peak resident memory of rtftext reading inputs made to cost memory, each in a
// process of its own, less what it takes for a one-word document, against the bound of eight
// times the input's size plus 64 MB.
//   bench_memory [--scale N]   inputs N times the default sizes (default 1)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// The peak resident size in KiB of rtftext --lines on the file, or -1 when it failed.
long PeakKiB(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(RTFTEXT_PATH, "rtftext", "--lines", native.constData(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

struct Input {
  const char* name;
  std::function<QByteArray(int scale)> make;
};

}  // namespace

int main(int argc, char** argv) {
  int scale = 1;
  if (argc == 3 && std::strcmp(argv[1], "--scale") == 0) scale = std::max(1, std::atoi(argv[2]));
  QTemporaryDir dir;
  const auto write = [&](const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::exit(2);
    return path;
  };
  const long floor = PeakKiB(write("tiny.rtf", "{\\rtf1 x}"));
  if (floor < 0) return 2;
  const Input inputs[] = {
      {"colour table of ';'",
       [](int s) { return "{\\rtf1{\\colortbl" + QByteArray(50'000'000 * s, ';') + "}x}"; }},
      {"plain line feeds", [](int s) { return QByteArray(20'000'000 * s, '\n'); }},
      {"RTF paragraph ends",
       [](int s) {
         QByteArray rtf = "{\\rtf1 ";
         for (int i = 0; i < 10'000'000 * s; ++i) rtf += "\\\n";
         return rtf + "}";
       }},
      {"RTF \\par words",
       [](int s) {
         QByteArray rtf = "{\\rtf1 ";
         for (int i = 0; i < 4'000'000 * s; ++i) rtf += "\\par ";
         return rtf + "}";
       }},
  };
  std::printf("rtftext peak memory over %ld KiB for a one-word document\n", floor);
  std::printf("%-22s %10s %12s %12s %7s\n", "input", "size MB", "peak MB", "bound MB", "x input");
  int over = 0;
  for (const Input& input : inputs) {
    const QByteArray bytes = input.make(scale);
    const QString path = write("input", bytes);
    const long peak = PeakKiB(path);
    const double size_mb = static_cast<double>(bytes.size()) / (1 << 20);
    const double peak_mb = peak < 0 ? -1 : static_cast<double>(peak - floor) / 1024;
    const double bound_mb = 8 * size_mb + 64;
    std::printf("%-22s %10.1f %12.1f %12.1f %7.2f%s\n", input.name, size_mb, peak_mb, bound_mb,
                peak_mb / size_mb,
                peak < 0             ? "  FAILED"
                : peak_mb > bound_mb ? "  OVER"
                                     : "");
    over += peak < 0 || peak_mb > bound_mb;
  }
  return over == 0 ? 0 : 1;
}
