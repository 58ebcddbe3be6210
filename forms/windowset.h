#pragma once

// Creates the program's six windows once, hidden, in start-up order: the splash window first, so
// it is the main window, and the data window before the reader, whose creation fills its
// chapter list from it. The reader makes them here, and so do the programs that run its window
// set (tests, benchmarks, tools).
void CreateWindowSet();
