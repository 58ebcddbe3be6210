/*
 * Numbers the chapter resources: 12 gives "trial12".
 */
#include "content/Catalogue.h"

namespace content {

QString ChapterResourceName(int n) { return QStringLiteral("trial") + QString::number(n); }

}  // namespace content
