// Owned NUL-terminated character buffers of the records that keep their texts on the heap.
#pragma once

#include <cstring>

namespace managers {

inline void freeOwnedText(char*& text) {
    delete[] text;
    text = nullptr;
}

// Replaces `text` with its own copy of `source` (null stays null).
inline void copyOwnedText(char*& text, const char* source) {
    if (text == source) return;
    freeOwnedText(text);
    if (!source) return;
    size_t length = std::strlen(source);
    text = new char[length + 1];
    std::memcpy(text, source, length + 1);
}

}  // namespace managers
