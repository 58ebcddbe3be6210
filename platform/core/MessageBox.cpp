#include "platform/core/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cerrno>
#include <cstdio>

#include "platform/core/Application.h"

namespace platform {
namespace {

MessageSink* g_sink = nullptr;

void ShowRealBox(MessageKind kind, const QString& caption, const QString& text) {
  // What went wrong also goes where a session keeps a program's messages.
  if (kind == MessageKind::Error)
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.toLocal8Bit().constData());
  QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                  text, QMessageBox::Ok);
  // The program's windows stay on top; a box beneath them could not be answered.
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (text.isRightToLeft()) box.setLayoutDirection(Qt::RightToLeft);
  box.exec();
}

void Route(MessageKind kind, const QString& text) {
  const QString caption = Application ? Application->Title() : QString();
  if (g_sink)
    g_sink->Show(kind, caption, text);
  else
    ShowRealBox(kind, caption, text);
}

}  // namespace

MessageSink* SetMessageSink(MessageSink* sink) {
  MessageSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

QString WithFullStop(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

void ShowMessage(const QString& text) { Route(MessageKind::Notice, text); }

void ShowErrorBox(const QString& message) { Route(MessageKind::Error, WithFullStop(message)); }

}  // namespace platform
