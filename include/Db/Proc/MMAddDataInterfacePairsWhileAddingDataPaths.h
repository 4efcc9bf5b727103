// Adds the data-interface pairs that newly added data paths need; one row per pair added.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Db/TWDBFamily.h"

// clang-format off
#define MMAddDataInterfacePairsWhileAddingDataPaths_COLUMNS(COL) \
    COL(i, sourceClientId, 0) \
    COL(s, sourceClientName, 0) \
    COL(s, sourceClientInterface, 65) \
    COL(i, destClientId, 0) \
    COL(s, destClientName, 0) \
    COL(s, destClientInterface, 65)

DB_PROC_FAMILY(MMAddDataInterfacePairsWhileAddingDataPaths, MMAddDataInterfacePairsWhileAddingDataPaths_COLUMNS,
               "MMAddDataInterfacePairsWhileAddingDataPaths",
               "include/Db/Proc/MMAddDataInterfacePairsWhileAddingDataPaths", __LINE__, "00d:0000000000000000",
               "'%s'", DB_INPUTS(const char* /*data-path list XML*/))
// clang-format on

// The data-path list input: "<NewlyAddedDataPaths>", one "<row DataPathId="%d" />" per data path in the order
// they were added, then "</NewlyAddedDataPaths>"; no declaration and no white space between elements.
inline std::string newlyAddedDataPathsXml(const std::vector<int>& dataPathIds) {
    std::string xml = "<NewlyAddedDataPaths>";
    for (int id : dataPathIds) {
        char element[150] = {};
        std::snprintf(element, sizeof element, "<row DataPathId=\"%d\" />", id);
        xml += element;
    }
    return xml + "</NewlyAddedDataPaths>";
}
