#pragma once

#include <QString>
#include <exception>
#include <string>

namespace platform {

// Every failure the user may see travels as this exception; its message is the text of the
// error box.
class Exception : public std::exception {
 public:
  explicit Exception(QString message);
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString message_;
  std::string utf8_;
};

}  // namespace platform
