/*
 * Defines App::CreateStoragePolicyCopyResp from the field list its header declares.
 */
#include "messages/App/CreateStoragePolicyCopyResp.h"

XJ_MESSAGE_DEFINE(App::CreateStoragePolicyCopyResp, APP_CREATESTORAGEPOLICYCOPYRESP_FIELDS)
