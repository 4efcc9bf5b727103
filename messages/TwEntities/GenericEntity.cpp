/*
 * Defines TwEntities::GenericEntity from the same field list its header declares.
 */
#include "messages/TwEntities/GenericEntity.h"

XJ_MESSAGE_DEFINE(TwEntities::GenericEntity, TWENTITIES_GENERICENTITY_FIELDS)
