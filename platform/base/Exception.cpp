/*
 * Builds the exception from a QString, keeping a UTF-8 copy beside it.
 */
#include "platform/base/Exception.h"

namespace platform {

Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toStdString()) {}

}  // namespace platform
