#include "core/EvArchMgrXML.h"

bool EvArchMgrXML::isValidBlockSize(int sizeKB) {
    return sizeKB >= 32 && sizeKB <= 1024 && (sizeKB & (sizeKB - 1)) == 0;
}
