#pragma once

#include "messages/App/Associations.h"
#include "messages/App/BackupsetProperties.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJMessage.h"

// Sets properties of the backup sets associated, for the configuration-properties library.
#define APP_SETBACKUPSETPROPERTIESREQUEST_FIELDS(F)                 \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<App::BackupsetProperties>, properties)          \
    F(2, xj::Object<App::Associations>, backupSets)

namespace App {
XJ_MESSAGE(SetBackupsetPropertiesRequest, 812, 0, APP_SETBACKUPSETPROPERTIESREQUEST_FIELDS)
}  // namespace App
