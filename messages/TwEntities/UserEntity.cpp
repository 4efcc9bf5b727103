/*
 * Emits the out-of-line definitions for UserEntity from the field list its header declares.
 */
#include "messages/TwEntities/UserEntity.h"

XJ_MESSAGE_DEFINE(TwEntities::UserEntity, TWENTITIES_USERENTITY_FIELDS)
