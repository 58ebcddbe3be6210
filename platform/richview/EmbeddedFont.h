#pragma once

#include <QString>

namespace platform {

// Registers the Arabic face carried inside the executable with the application's font
// database, once; needs the GUI application object. Returns its family name, or an empty
// string when the toolkit refuses the data.
QString RegisterEmbeddedFont();

}  // namespace platform
