// Entry points the host program finds with dlsym.
#include <cstring>
#include <string>

#include "core/DbSchema.h"

extern "C" __attribute__((visibility("default"))) int archmgr_open_database(const char* path, char* error,
                                                                            size_t errorSize) {
    std::string text;
    int rc = archmgrOpenDatabase(path, &text);
    if (rc != 0 && error && errorSize) {
        std::strncpy(error, text.c_str(), errorSize - 1);
        error[errorSize - 1] = 0;
    }
    return rc;
}
