/*
 * Scoped changes to global state for one test. Each object remembers or resets a message sink,
 * temporary directory or resource table, and its destructor ends the change, so overlapping
 * objects of one kind must end in reverse order of creation.
 */
#include "tests/support/TestSupport.h"

#include "content/TempDir.h"

namespace testing_support {

RecordingSink::RecordingSink() : previous_(platform::SetMessageSink(this)) {}
RecordingSink::~RecordingSink() { platform::SetMessageSink(previous_); }
void RecordingSink::Show(platform::MessageKind kind, const QString& caption, const QString& text) {
  boxes.push_back({kind, caption, text});
}

ScopedTempDir::ScopedTempDir() {
  content::SetTempDirForTesting(dir_.path() + QStringLiteral("/tmp"));
}
ScopedTempDir::~ScopedTempDir() { content::SetTempDirForTesting(QString()); }

ScopedResources::ScopedResources() : previous_(platform::InstalledResources()) {}
ScopedResources::~ScopedResources() { platform::InstallResources(previous_); }

void ScopedResources::Add(const QString& type, const QString& name, const QByteArray& bytes) {
  stored_.push_back({type.toUpper().toLatin1(), name.toUpper().toLatin1(), bytes});
  Install();
}

void ScopedResources::Install() {
  // The entries hold bare pointers into stored_, so the table is rebuilt after each addition, and
  // stored_ must stay untouched while it is installed.
  entries_.clear();
  for (const Stored& s : stored_)
    entries_.push_back({s.type.constData(), s.name.constData(), 1025,
                        reinterpret_cast<const unsigned char*>(s.bytes.constData()),
                        static_cast<std::size_t>(s.bytes.size())});
  platform::InstallResources({entries_.data(), entries_.size()});
}

}  // namespace testing_support
