/*
 * Defines App::CreateStoragePolicyResp from the field list its header declares.
 */
#include "messages/App/CreateStoragePolicyResp.h"

XJ_MESSAGE_DEFINE(App::CreateStoragePolicyResp, APP_CREATESTORAGEPOLICYRESP_FIELDS)
