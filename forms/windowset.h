#pragma once

// Creates the program's six windows once, hidden, in start-up order: the splash window first, so
// it is the main window, and the data window before the reader, whose creation fills its
// chapter list from it. For the programs that run the window set besides the reader itself
// (tests, benchmarks, tools).
void CreateWindowSet();
