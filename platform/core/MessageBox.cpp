#include "platform/core/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/core/Application.h"

namespace platform {
namespace {

MessageSink* g_sink = nullptr;
TMessageStyle g_style;

// The box sizes itself as it is shown; it is centred once it has its size, before it is mapped.
class Box : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      // By its client rectangle: the frame the window manager adds is not known yet.
      setGeometry(area.x() + std::max(0, (area.width() - width()) / 2),
                  area.y() + std::max(0, (area.height() - height()) / 2), width(), height());
    }
  }
};

// A short message makes a narrow box, and the window manager then cuts its caption to fit the
// buttons of its frame. The box is made as wide as the caption in the desktop's bold face with
// room for a frame's icon and buttons besides.
void WidenForCaption(QMessageBox& box, const QString& caption) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont bold = QApplication::font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int width = metrics.horizontalAdvance(caption) + 8 * metrics.height();
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowRealBox(MessageKind kind, const QString& caption, const QString& text) {
  // What went wrong also goes where a session keeps a program's messages.
  if (kind == MessageKind::Error)
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.toLocal8Bit().constData());
  Box box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text,
          QMessageBox::Ok);
  // The program's windows stay on top; a box beneath them could not be answered.
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (g_style.right_to_left || text.isRightToLeft()) box.setLayoutDirection(Qt::RightToLeft);
  if (g_style.font) box.setFont(ToQFont(*g_style.font));
  if (!g_style.ok_caption.isEmpty()) box.button(QMessageBox::Ok)->setText(g_style.ok_caption);
  WidenForCaption(box, caption);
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

void SetMessageStyle(const TMessageStyle& style) { g_style = style; }

QString WithFullStop(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

void ShowMessage(const QString& text) { Route(MessageKind::Notice, text); }

void ShowErrorBox(const QString& message) { Route(MessageKind::Error, WithFullStop(message)); }

}  // namespace platform
