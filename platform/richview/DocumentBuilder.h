#pragma once

#include <QTextDocument>
#include <memory>

#include "platform/richtext/TextModel.h"

namespace platform {

// The Qt document a rich text view shows for a model: one block per paragraph with its
// direction and alignment set explicitly, the document's fonts mapped through FontMap, sizes,
// bold, italic, underline, colours, raised and lowered runs, the rules before notes. The printed
// page uses the same document. text_scale enlarges the text and the space between paragraphs
// (not the indents) for a view that shows its text larger or smaller.
std::unique_ptr<QTextDocument> BuildTextDocument(const TextModel& model, double text_scale = 1.0);
// Replaces the content of doc with the model's, in one edit.
void FillTextDocument(QTextDocument& doc, const TextModel& model, double text_scale = 1.0);

}  // namespace platform
