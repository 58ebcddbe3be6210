#pragma once

#include <QString>

namespace content {

// The resource name of chapter n: "trial" and n in decimal.
QString ChapterResourceName(int n);

}  // namespace content
