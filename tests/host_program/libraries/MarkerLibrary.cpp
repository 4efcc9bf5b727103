// A shared library that leaves a file behind when any of it runs: loading it runs its initializer, which
// creates the file that MARKER_FILE names and adds one byte to it, so that the file's size counts the loads.
// Tests make broken copies of it for the host program to refuse, and the file not being there shows that
// nothing of a copy ran. It defines one name, a second that nothing refers to (tests make it another symbol
// of the first's name), and none of the entry points of the archive manager library (EntryPointNames.cpp,
// linked into a copy of its own, defines those).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int marker_defined() { return 1; }
extern "C" __attribute__((visibility("default"))) int marker_spare() { return 2; }

namespace {

__attribute__((constructor)) void markLoaded() {
    const char* file = std::getenv("MARKER_FILE");
    if (!file) return;
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (::write(fd, "+", 1) != 1) {
        // The file is there all the same: a load is shown, if not counted.
    }
    ::close(fd);
}

}  // namespace
