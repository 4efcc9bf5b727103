/*
 * Holds one storage policy's content-indexing settings as flat integers and three filter texts,
 * plus two lists. One list holds the chosen subclients as ContentIndexingApp entries, each with
 * its own add or remove action. The other holds the extraction entities as id-name pairs.
 * ContentIndexingControlReq carries these settings for a create, update or delete.
 * ContentIndexingGetPropsResp returns them next to an EntityExtractionAssoc.
 */
#pragma once

#include "messages/VUZez/ContentIndexingApp.h"
#include "messages/VUZez/IdName.h"
#include "xml/XJMessage.h"

// The content-indexing settings of a storage policy. The numbered settings are the console's, stored
// and shown as they are.
#define VUZEZ_CONTENTINDEXINGRULES_FIELDS(F)                 \
    F(1, xj::Int64, storagePolicyId)                         \
    F(2, xj::Int64, enabled)                                 \
    F(3, xj::Int64, type)                                    \
    F(4, xj::Int64, flags)                                   \
    F(5, xj::Int64, cloudId)                                 \
    F(6, xj::Int64, startTime)                               \
    F(7, xj::Int64, sourceCopyId)                            \
    F(8, xj::Int64, deferredDays)                            \
    F(9, xj::Int64, setting9)                                \
    F(10, xj::Int64, numPeriod)                              \
    F(11, xj::Int64, dayNumber)                              \
    F(12, xj::Int64, calendarId)                             \
    F(13, xj::Text, firstFilter)                             \
    F(14, xj::Text, secondFilter)                            \
    F(15, xj::Text, thirdFilter)                             \
    F(16, xj::Int64, setting16)                              \
    F(17, xj::Int64, setting17)                              \
    F(19, xj::List<VUZez::ContentIndexingApp>, applications) \
    F(20, xj::List<VUZez::IdName>, extractionEntities)       \
    F(21, xj::Int64, setting21)                              \
    F(22, xj::Int64, flagChoice)                             \
    F(23, xj::Int64, alertGB)                                \
    F(24, xj::Int64, alertDays)

namespace VUZez {
// Settings known only by number keep that number in their name. Field 18 is absent from the list.
// Each ContentIndexingApp entry repeats storagePolicyId for itself.
XJ_MESSAGE(ContentIndexingRules, 335, 0xd000406, VUZEZ_CONTENTINDEXINGRULES_FIELDS)
}  // namespace VUZez
