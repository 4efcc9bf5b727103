/*
 * Defines App::Associations from the field list its header declares.
 */
#include "messages/App/Associations.h"

XJ_MESSAGE_DEFINE(App::Associations, APP_ASSOCIATIONS_FIELDS)
