/*
 * Defines TWGui::GenericResp from the same field list its header declares.
 */
#include "messages/TWGui/GenericResp.h"

XJ_MESSAGE_DEFINE(TWGui::GenericResp, TWGUI_GENERICRESP_FIELDS)
