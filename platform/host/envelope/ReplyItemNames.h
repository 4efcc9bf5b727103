// What the items of the console's query replies carry, so that the host can name them beside their tags.
#pragma once

#include <cstdint>

// A short name of what the reply item with this tag carries ("policy id and name"); null for a tag whose
// meaning the replies leave to the console, or that no built query sends.
const char* replyItemName(uint32_t tag);
