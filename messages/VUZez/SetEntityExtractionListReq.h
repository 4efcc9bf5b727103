/*
 * Declares the request that sets a storage policy's entity extraction and the nested message types
 * it is built from, from the innermost outward.
 */
#pragma once

#include "messages/TwEntities/ClientEntity.h"
#include "messages/VUZez/ContentIndexingApp.h"
#include "xml/XJMessage.h"

// Which subclients and entities the entity extraction of a storage policy covers, and the content
// analyzer client that does it.

#define VUZEZ_EXTRACTIONENTITY_FIELDS(F) F(1, xj::Int64, entityId)
// Each analyzer is named only by its client entity.
#define VUZEZ_CONTENTANALYZER_FIELDS(F) F(1, xj::Object<TwEntities::ClientEntity>, client)
#define VUZEZ_ENTITYEXTRACTIONINFO_FIELDS(F)                \
    F(1, xj::Int64, enabled)                                \
    F(2, xj::List<VUZez::ContentIndexingApp>, applications) \
    F(3, xj::List<VUZez::ExtractionEntity>, entities)       \
    F(4, xj::List<VUZez::ContentAnalyzer>, contentAnalyzers)
// The extraction settings travel as one nested object beside the policy id.
#define VUZEZ_SETENTITYEXTRACTIONLISTREQ_FIELDS(F) \
    F(1, xj::Int64, storagePolicyId)               \
    F(2, xj::Object<VUZez::EntityExtractionInfo>, extraction)

namespace VUZez {
// The helper types are declared before EntityExtractionInfo because its lists are made of them.
XJ_MESSAGE(ExtractionEntity, 0, 0xdaf2aca, VUZEZ_EXTRACTIONENTITY_FIELDS)
XJ_MESSAGE(ContentAnalyzer, 0, 0xdf9141f, VUZEZ_CONTENTANALYZER_FIELDS)
XJ_MESSAGE(EntityExtractionInfo, 663, 0xd0aa44a, VUZEZ_ENTITYEXTRACTIONINFO_FIELDS)
XJ_MESSAGE(SetEntityExtractionListReq, 313, 0xdd5e0f4, VUZEZ_SETENTITYEXTRACTIONLISTREQ_FIELDS)
}  // namespace VUZez
