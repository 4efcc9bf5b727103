// The file named as the library, read before it is loaded. Loading a library runs its initializers, and
// its finalizers at exit: one that is not the archive manager library can undo the platform library this
// program links (another build's copy of it constructs and destroys that library's objects a second time,
// and the program dies at exit). So a file is loaded only when the loader will find every entry point in it;
// any other is refused before any of it runs.
#pragma once

#include <span>
#include <string>

// Why the file at `path` is not to be loaded as the library, as the line to say ("cannot load PATH: not a
// regular file", "the library has no entry point NAME"); "" when it may be loaded. The file is read as the
// loader reads it: its dynamic symbols are found through its program headers, never its section table, and
// each looked up through its hash table as the loader's symbol lookup does. A name counts as defined only
// where that lookup would find it, so that the file's code runs only when every one of `names` is there.
std::string libraryRefusal(const std::string& path, std::span<const char* const> names);
