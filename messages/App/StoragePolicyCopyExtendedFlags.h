/*
 * Declares the message holding one Int64 switch for each extended copy flag, built from the field
 * list below. Each F entry gives a field number, an xj value type and a name, and XJ_MESSAGE
 * applies its own F to every entry. Field number 8 is unused, so a new entry needs a number not
 * already listed. StoragePolicyCopyInfo holds this message as extendedFlags.
 */
#pragma once

#include "xml/XJMessage.h"

// Switches of the copy's extended flag word (1 on, 0 off, 2 or absent unchanged).
#define APP_STORAGEPOLICYCOPYEXTENDEDFLAGS_FIELDS(F) \
    F(1, xj::Int64, globalAuxCopyPolicyCopy)         \
    F(2, xj::Int64, useGlobalAuxCopyPolicy)          \
    F(3, xj::Int64, dynamicStreams)                  \
    F(4, xj::Int64, siloCopy)                        \
    F(5, xj::Int64, clientCompression)               \
    F(6, xj::Int64, extendedFlag6)                   \
    F(7, xj::Int64, extendedFlag7)                   \
    F(9, xj::Int64, overrideGlobalRetention)         \
    F(10, xj::Int64, pickFromRunningJobs)            \
    F(11, xj::Int64, extendedFlag11)                 \
    F(12, xj::Int64, extendedFlag12)                 \
    F(13, xj::Int64, spaceOptimized)                 \
    F(14, xj::Int64, extendedFlag14)                 \
    F(15, xj::Int64, globalStoragePolicyCopy)        \
    F(16, xj::Int64, useGlobalStoragePolicy)         \
    F(17, xj::Int64, extendedFlag17)

namespace App {
XJ_MESSAGE(StoragePolicyCopyExtendedFlags, 302, 0, APP_STORAGEPOLICYCOPYEXTENDEDFLAGS_FIELDS)
}  // namespace App
