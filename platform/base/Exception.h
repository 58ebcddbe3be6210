#pragma once

#include <exception>
#include <string>

namespace platform {

// Every failure the user may see travels as this exception; its message, in UTF-8, is the text
// of the error box. It needs nothing but the standard library, so that the readers throwing it
// need no toolkit; code on the toolkit's side builds and reads the message with
// QString::toStdString and QString::fromStdString.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace platform
