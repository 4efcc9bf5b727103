/*
 * Defines TwEntities::ProcessingOptions from the same field list its header declares.
 */
#include "messages/TwEntities/ProcessingOptions.h"

XJ_MESSAGE_DEFINE(TwEntities::ProcessingOptions, TWENTITIES_PROCESSINGOPTIONS_FIELDS)
