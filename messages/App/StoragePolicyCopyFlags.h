/*
 * Declares the message holding one Int64 switch for each bit of the copy flag word, numbered 1 to
 * 31 with no gaps. Entries named copyFlagN carry only their number, and the other names are used
 * as they stand. Each F entry gives a field number, an xj type and a name, and XJ_MESSAGE applies
 * its own F to every entry. A new switch therefore takes number 32 or above. StoragePolicyCopyInfo
 * holds this message as copyFlags, beside the policy and extended flag sets.
 */
#pragma once

#include "xml/XJMessage.h"

// Switches of the copy flag word (1 on, 0 off, 2 or absent unchanged).
#define APP_STORAGEPOLICYCOPYFLAGS_FIELDS(F)    \
    F(1, xj::Int64, copyFlag1)                  \
    F(2, xj::Int64, combineStreams)             \
    F(3, xj::Int64, alternateWhenOffline)       \
    F(4, xj::Int64, alternateWhenBusy)          \
    F(5, xj::Int64, demultiplex)                \
    F(6, xj::Int64, eraseAfterRecycle)          \
    F(7, xj::Int64, verifyAllBackups)           \
    F(8, xj::Int64, verifyAllFulls)             \
    F(9, xj::Int64, verifyBoth)                 \
    F(10, xj::Int64, loadBalance)               \
    F(11, xj::Int64, inlineCopy)                \
    F(12, xj::Int64, parallelCopy)              \
    F(13, xj::Int64, selectLastFull)            \
    F(14, xj::Int64, waitForLastFull)           \
    F(15, xj::Int64, addDataPathsAutomatically) \
    F(16, xj::Int64, noInlineToSameLibrary)     \
    F(17, xj::Int64, noCopyToSameLibrary)       \
    F(18, xj::Int64, keyOnMedia)                \
    F(19, xj::Int64, copyFlag19)                \
    F(20, xj::Int64, siloCopy)                  \
    F(21, xj::Int64, encryptionMode100000)      \
    F(22, xj::Int64, encryptionMode800000)      \
    F(23, xj::Int64, encryptionMode200000)      \
    F(24, xj::Int64, encryptionModifier400000)  \
    F(25, xj::Int64, worm)                      \
    F(26, xj::Int64, mediaRefresh)              \
    F(27, xj::Int64, copyFlag27)                \
    F(28, xj::Int64, copyFlag28)                \
    F(29, xj::Int64, copyFlag29)                \
    F(30, xj::Int64, copyFlag30)                \
    F(31, xj::Int64, copyFlag31)

namespace App {
XJ_MESSAGE(StoragePolicyCopyFlags, 301, 0, APP_STORAGEPOLICYCOPYFLAGS_FIELDS)
}  // namespace App
