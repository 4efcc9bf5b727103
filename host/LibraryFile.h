// The file named as the library, read before it is loaded. Loading a library runs its initializers, and
// its finalizers at exit: one that is not the archive manager library can undo the platform library this
// program links (another build's copy of it constructs and destroys that library's objects a second time,
// and the program dies at exit). So a file is loaded only when the loader will find every entry point in it;
// any other is refused before any of it runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// What a check of a file took: the reads it made and the bytes they read, and the links of hash chains it
// followed one by one (each a symbol read). Its work is bounded by what the file's tables can hold, whatever
// size the file claims: a sparse file's holes are known to read as zeros, and are passed by unread; and the
// lookups of all the names pass no more links of the older hash table than the file has symbols (of the GNU
// one, that many for each name at most).
struct LibraryCheckWork {
    uint64_t reads = 0;
    uint64_t bytesRead = 0;
    uint64_t chainLinks = 0;
};

// Why the file at `path` is not to be loaded as the library, as the line to say ("cannot load PATH: not a
// regular file", "the library has no entry point NAME"); "" when it may be loaded. The file is read as the
// loader reads it: its dynamic symbols are found through its program headers, never its section table, and
// each looked up through its hash table as the loader's symbol lookup does. A name counts as defined only
// where that lookup would give a usable address, so that the file's code runs only when every one of `names`
// is there. Anything but a regular file is refused without being opened.
std::string libraryRefusal(const std::string& path, std::span<const char* const> names,
                           LibraryCheckWork* work = nullptr);
