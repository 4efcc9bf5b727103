/*
 * Expands the header's field list into the definitions for App::GenericArchiveGroupResp.
 */
#include "messages/App/GenericArchiveGroupResp.h"

XJ_MESSAGE_DEFINE(App::GenericArchiveGroupResp, APP_GENERICARCHIVEGROUPRESP_FIELDS)
