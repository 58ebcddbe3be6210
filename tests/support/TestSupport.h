#pragma once

#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/system/Resources.h"
#include "tests/support/TestData.h"

namespace testing_support {

// Records every message box instead of showing it.
class RecordingSink : public platform::MessageSink {
 public:
  struct Box {
    platform::MessageKind kind;
    QString caption;
    QString text;
  };
  RecordingSink();
  ~RecordingSink() override;
  void Show(platform::MessageKind kind, const QString& caption, const QString& text) override;
  std::vector<Box> boxes;

 private:
  platform::MessageSink* previous_;
};

// A temporary directory the program's temporary files go to while it lives.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  QString File(const QString& name) const { return dir_.path() + u'/' + name; }

 private:
  QTemporaryDir dir_;
};

// Resources made in the test, installed while it lives.
class ScopedResources {
 public:
  ScopedResources();
  ~ScopedResources();
  void Add(const QString& type, const QString& name, const QByteArray& bytes);
  void Install();

 private:
  struct Stored {
    QByteArray type, name, bytes;
  };
  std::vector<Stored> stored_;
  std::vector<platform::ResourceEntry> entries_;
  platform::ResourceTable previous_;
};

}  // namespace testing_support
