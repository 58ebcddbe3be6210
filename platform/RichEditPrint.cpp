/*
 * Printing always ends in an Exception, whatever string is passed.
 */
#include "platform/Exception.h"
#include "platform/RichEdit.h"

namespace platform {

void TRichEdit::Print(const QString&) { throw Exception(QStringLiteral("Printing is not available")); }

}  // namespace platform
