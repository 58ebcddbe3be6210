// Hostile places for the temporary files. Without XDG_RUNTIME_DIR, and with the usual runtime
// folder taken or unsafe, the program makes a private directory and says where. A link planted
// at the temporary directory's name is not followed: the folder it points at keeps its files,
// whatever the program does and however it ends. Hard links planted at the file names are
// replaced, never written through.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "tests/e2e/ShippedProgram.h"

using e2e::ShippedProgram;

namespace {

QString UserName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

bool IsPrivateDirectory(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct RuntimeCase {
  const char* name;
  const char* xdg;  // XDG_RUNTIME_DIR, nullptr: unset
  // Prepares the usual folder at path (false: the case cannot be made as this user).
  std::function<bool(const QString& path)> prepare;
  bool usual_is_used;
};

void PrintTo(const RuntimeCase& c, std::ostream* os) { *os << c.name; }

class NoPrivateRuntimeDir : public testing::TestWithParam<RuntimeCase> {};

}  // namespace

TEST_P(NoPrivateRuntimeDir, TheProgramUsesAPrivateDirectoryAndSaysWhere) {
  QTemporaryDir tmp;  // the system's temporary folder, as the program sees it
  ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 01777), 0);
  const QString usual = tmp.path() + QStringLiteral("/runtime-") + UserName();
  if (!GetParam().prepare(usual)) GTEST_SKIP() << "the case needs another user's rights";
  const bool root_entry_before = QFile::exists(QStringLiteral("/quillmere"));
  ShippedProgram program(GetParam().xdg ? QString::fromLatin1(GetParam().xdg) : QString());
  program.Environment().insert(QStringLiteral("TMPDIR"), tmp.path());
  ASSERT_TRUE(program.Start());
  ASSERT_NE(program.WaitWindow(e2e::kMenu), 0u) << program.Stderr().toStdString();

  const QStringList said = program.Errors();
  ASSERT_EQ(said.size(), 1) << program.Stderr().toStdString();
  const QString marker = QStringLiteral("temporary files go to ");
  ASSERT_TRUE(said[0].contains(marker)) << said[0].toStdString();
  const QString where = said[0].mid(said[0].indexOf(marker) + marker.size());
  if (GetParam().usual_is_used) {
    EXPECT_EQ(where, usual);
  } else {
    EXPECT_TRUE(where.startsWith(usual + u'-')) << where.toStdString();
  }
  EXPECT_TRUE(IsPrivateDirectory(where)) << where.toStdString();
  EXPECT_TRUE(IsPrivateDirectory(where + QStringLiteral("/quillmere")));
  if (!GetParam().usual_is_used) {
    EXPECT_FALSE(QFile::exists(usual + QStringLiteral("/quillmere")))
        << "the unsafe folder was written into";
  }
  if (!root_entry_before) {
    EXPECT_FALSE(QFile::exists(QStringLiteral("/quillmere")));
  }
  EXPECT_TRUE(program.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoPrivateRuntimeDir,
    testing::Values(RuntimeCase{"UnsetAndTheUsualFolderFree", nullptr,
                                [](const QString&) { return true; }, true},
                    RuntimeCase{"UnsetAndTheUsualFolderAnotherUsers", nullptr,
                                [](const QString& path) {
                                  // Only the superuser can give a folder away.
                                  const QByteArray native = QFile::encodeName(path);
                                  return ::mkdir(native.constData(), 0700) == 0 &&
                                         ::chown(native.constData(), 65534, 65534) == 0;
                                },
                                false},
                    RuntimeCase{"UnsetAndTheUsualFolderOpenToOthers", nullptr,
                                [](const QString& path) {
                                  const QByteArray native = QFile::encodeName(path);
                                  return ::mkdir(native.constData(), 0700) == 0 &&
                                         ::chmod(native.constData(), 0777) == 0;
                                },
                                false},
                    RuntimeCase{"UnsetAndTheUsualFolderALink", nullptr,
                                [](const QString& path) {
                                  const QString target = path + QStringLiteral(".target");
                                  return QDir().mkdir(target) && QFile::link(target, path);
                                },
                                false},
                    RuntimeCase{"Relative", "relative/run", [](const QString&) { return true; },
                                true}),
    [](const testing::TestParamInfo<RuntimeCase>& info) { return info.param.name; });

TEST(PlantedLinks, TheFolderALinkAtTheDirectoryPointsAtKeepsItsFiles) {
  QTemporaryDir runtime;
  QTemporaryDir documents;  // a folder of the user's, with files of the program's names
  const QStringList names = {"1.jpg", "2.jpg", "4.jpg", "1.txt", "x.txt", "5.rtf", "1.htm"};
  for (const QString& name : names)
    ASSERT_TRUE(Write(documents.filePath(name), "precious " + name.toLatin1()));
  ASSERT_TRUE(QFile::link(documents.path(), runtime.path() + QStringLiteral("/quillmere")));

  ShippedProgram program(runtime.path());
  ASSERT_TRUE(program.Start());
  // Every box the program shows on its way to the menu, and a little longer.
  program.AnswerBoxesFor(6000);
  const QStringList errors = program.Errors();
  EXPECT_FALSE(errors.isEmpty()) << "nothing was refused";
  for (const QString& error : errors)
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot create file ") + runtime.path() +
                                 QStringLiteral("/quillmere/")))
        << error.toStdString();
  // Ended by the session, the program takes its temporary files with it: not these.
  ::kill(static_cast<pid_t>(program.Pid()), SIGTERM);
  program.WaitExit();
  EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files), [&] {
    QStringList sorted = names;
    sorted.sort();
    return sorted;
  }());
  for (const QString& name : names)
    EXPECT_EQ(Read(documents.filePath(name)), "precious " + name.toLatin1()) << name.toStdString();
}

TEST(PlantedLinks, HardLinksAtTheFileNamesAreReplacedNotWrittenThrough) {
  QTemporaryDir runtime;
  QTemporaryDir documents;
  const QString temp = runtime.path() + QStringLiteral("/quillmere");
  ASSERT_TRUE(QDir().mkdir(temp));
  ASSERT_EQ(::chmod(QFile::encodeName(temp).constData(), 0700), 0);
  const QStringList names = {"1.jpg", "2.jpg", "4.jpg", "1.txt", "x.txt", "5.rtf"};
  for (const QString& name : names) {
    const QString own = documents.filePath(name);
    ASSERT_TRUE(Write(own, "precious " + name.toLatin1()));
    ASSERT_EQ(::link(QFile::encodeName(own).constData(),
                     QFile::encodeName(temp + u'/' + name).constData()),
              0);
  }

  ShippedProgram program(runtime.path());
  ASSERT_TRUE(program.Start());
  const e2e::MenuAndReader windows = program.OpenReader();
  ASSERT_NE(windows.reader, 0u);
  const desktop::WindowId reader = windows.reader;
  program.Click(reader, e2e::kReaderFirstTitle);  // the first chapter
  QTest::qWait(1000);
  EXPECT_EQ(program.CloseReaderAndMenu(windows), 0);
  EXPECT_EQ(program.Errors(), QStringList());
  for (const QString& name : names) {
    const QString own = documents.filePath(name);
    EXPECT_EQ(Read(own), "precious " + name.toLatin1()) << name.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u) << name.toStdString()
                               << " is still linked into the program's folder";
  }
}
