// The file named as the library, read before it is loaded. Loading a library runs its initializers, and
// its finalizers at exit: one that is not the archive manager library can undo the platform library this
// program links (another build's copy of it constructs and destroys that library's objects a second time,
// and the program dies at exit). So a file that lacks the entry points is refused before any of it runs.
#pragma once

#include <span>
#include <string>

// The first of `names` that the shared library at `path` does not define in its dynamic symbol table. ""
// when it defines them all, or when the file does not read as a shared library of this machine: loading
// it then says why.
std::string missingEntryPoint(const std::string& path, std::span<const char* const> names);
