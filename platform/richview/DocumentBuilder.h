#pragma once

#include <QTextDocument>
#include <memory>

#include "platform/richtext/TextModel.h"

namespace platform {

// The Qt document a rich text view shows for a model: one block per paragraph with its
// direction and alignment set explicitly, the document's fonts mapped through FontMap, sizes,
// bold, italic, underline, colours. The printed page uses the same document.
std::unique_ptr<QTextDocument> BuildTextDocument(const TextModel& model);

}  // namespace platform
