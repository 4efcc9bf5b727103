/*
 * Holds the one block-size test, and the XML manager's check calls it, so 64 passes and 48 fails
 * (48 & 47 is 32).
 */
#include "rules/BlockSize.h"

#include "core/EvArchMgrXML.h"

bool rules::isDedupeBlockSize(long long sizeKB) {
    return sizeKB >= 32 && sizeKB <= 1024 && (sizeKB & (sizeKB - 1)) == 0;
}

bool EvArchMgrXML::isValidBlockSize(int sizeKB) { return rules::isDedupeBlockSize(sizeKB); }
