// Marks what the library exports to the host, whatever visibility the build defaults to.
#pragma once

#define ARCHMGR_EXPORT __attribute__((visibility("default")))
