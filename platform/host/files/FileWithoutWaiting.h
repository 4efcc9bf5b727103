// Opening a file by its name without waiting. A name that comes from a setting, an option or the current
// folder may lead to a FIFO, whose open waits for a peer that may never come, or to a device, whose open
// runs its driver: every file the program and the platform open by such a name is opened here, so that the
// open returns at once whatever the name leads to, and a caller that wants a regular file gets one or none.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// What every caller says of a file that is not a regular one.
inline constexpr const char* kNotRegularFile = "not a regular file";

// The file open with `flags` (open(2); O_NONBLOCK, O_CLOEXEC and O_NOCTTY are added, and O_NONBLOCK cleared
// again once it is open, so that reads and writes wait as usual), a created one with `mode`. With
// `regularOnly`, anything but a regular file is closed again and refused, unread and unwritten. Returns
// the descriptor, or -1 with `why` saying why (the system's reason, or kNotRegularFile) and errno set
// (EINVAL for a file that is not regular).
int openWithoutWaiting(const std::string& path, int flags, mode_t mode, bool regularOnly, std::string& why);

// The whole of a regular file of at most `maxBytes` bytes into `text`, opened as above: false (and `text`
// empty) when it cannot be opened or read, is no regular file, or is longer.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text);

// Whether something other than a regular file is at `path` (links followed): a FIFO, a device, a folder.
// Saying so before a run starts does not make the open safe by itself, as the file may be swapped
// meanwhile: it is opened by openWithoutWaiting all the same.
bool isNotARegularFile(const std::string& path);
