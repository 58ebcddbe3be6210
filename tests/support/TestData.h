#pragma once

// Fixtures and byte helpers for tests that need neither widgets nor the program's content.
#include <QByteArray>
#include <QString>

namespace testing_support {

QByteArray Deflate(const QByteArray& data, int level = 9);
QByteArray ReadFile(const QString& path);
QByteArray ToCp1256(const QString& text);
// The folder of test fixtures (tests/data).
QString DataPath(const QString& name);
// Where the n-th (from 0) occurrence of word starts in text, each search starting one character
// after the previous hit; -1 when there are fewer.
int NthOccurrence(const QString& text, const QString& word, int n);

}  // namespace testing_support
