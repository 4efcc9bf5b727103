// Replies as a person reads them: the frames a reply channel received, one line a frame and one a tagged
// item; an item of a query reply by its layout (ReplyLayouts.h), other values of 4 and 8 bytes as numbers,
// printable values as text, others in hex. The operation
// message 2051 shows its status and text.
#pragma once

#include <string>
#include <vector>

// False with the reason in `out` when the bytes do not parse.
bool describeReplies(const std::vector<unsigned char>& bytes, std::string& out);
