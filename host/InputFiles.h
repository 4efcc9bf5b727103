// The files a run reads (a request file, an SQL file, a record list, a request list): each is read up to a
// bound and no further, so that a device or a FIFO that never ends, or a file far larger than any request,
// is refused after a bounded read instead of filling memory, and before the database is opened.
#pragma once

#include <cstddef>
#include <string>

#include "xml/MessageParser.h"

// The default of the platform setting nMaxXmlMessageSize. The database, whose setting may differ, is not
// open yet when a file is read, so every file the program reads has this bound. An XML request is held to it
// again once the program has written its user in, as that is the text the library reads.
inline constexpr std::size_t kMaxInputFileBytes = xj::kDefaultMaxMessageSize;

// The whole file into `text`, read no further than one byte past the bound: "" when it holds at most
// kMaxInputFileBytes, else why it was not read (the system's reason, or that it is longer than the bound
// of `kind`, such as "a request file"). A FIFO that no program writes to reads as an empty file, at once.
std::string readInputFile(const std::string& path, const char* kind, std::string& text);
