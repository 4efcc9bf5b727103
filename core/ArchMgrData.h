// Data the library exports beside its handler classes.
#pragma once

#include "core/ArchMgrExport.h"

// Names of the encryption algorithms by number, 0 to 8.
extern ARCHMGR_EXPORT const char* const cipherNames[9];
// Kept for the host; the system never reads them.
extern ARCHMGR_EXPORT bool bCheck;
extern ARCHMGR_EXPORT bool bCheck_XML;
