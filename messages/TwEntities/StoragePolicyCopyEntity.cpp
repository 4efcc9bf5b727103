/*
 * Emits the out-of-line definitions for StoragePolicyCopyEntity from the field list its header
 * declares.
 */
#include "messages/TwEntities/StoragePolicyCopyEntity.h"

XJ_MESSAGE_DEFINE(TwEntities::StoragePolicyCopyEntity, TWENTITIES_STORAGEPOLICYCOPYENTITY_FIELDS)
