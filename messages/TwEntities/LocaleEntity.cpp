/*
 * Defines TwEntities::LocaleEntity from the same field list its header declares.
 */
#include "messages/TwEntities/LocaleEntity.h"

XJ_MESSAGE_DEFINE(TwEntities::LocaleEntity, TWENTITIES_LOCALEENTITY_FIELDS)
