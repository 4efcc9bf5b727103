/*
 * Expands the header's field list into the definitions for App::GenericResp.
 */
#include "messages/App/GenericResp.h"

XJ_MESSAGE_DEFINE(App::GenericResp, APP_GENERICRESP_FIELDS)
