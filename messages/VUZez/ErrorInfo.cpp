/*
 * Emits the out-of-line definitions for ErrorInfo from the field list its header declares.
 */
#include "messages/VUZez/ErrorInfo.h"

XJ_MESSAGE_DEFINE(VUZez::ErrorInfo, VUZEZ_ERRORINFO_FIELDS)
