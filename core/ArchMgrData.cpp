/*
 * Defines the exported table of cipher names and the two host check flags.
 */
#include "core/ArchMgrData.h"

const char* const cipherNames[9] = {"Unknown", "Old Blowfish", "Blowfish", "AES", "Serpent",
                                    "TwoFish", "3-DES",        "DES",      "GOST"};
bool bCheck = true;
bool bCheck_XML = true;
