// Where the program finds the library it drives, wherever it was built or installed.
#pragma once

#include <string>

// libarchmgr.so beside this program (a build folder), else in the library folder of the install prefix
// the program sits in (bin/../lib), else the name beside the program, so that an error names it.
std::string defaultLibraryPath();
