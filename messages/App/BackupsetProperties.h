#pragma once

#include "messages/TwEntities/StoragePolicyEntity.h"
#include "xml/XJMessage.h"

// The log settings of backup sets whose log storage policy is a property of the backup set.
#define APP_BACKUPSETLOGPROPERTIES_FIELDS(F) \
    F(3, xj::Object<TwEntities::StoragePolicyEntity>, logStoragePolicy)
// The properties of backup sets.
#define APP_BACKUPSETPROPERTIES_FIELDS(F) F(12, xj::Object<App::BackupsetLogProperties>, logProperties)

namespace App {
XJ_MESSAGE(BackupsetLogProperties, 283, 0, APP_BACKUPSETLOGPROPERTIES_FIELDS)
XJ_MESSAGE(BackupsetProperties, 289, 0, APP_BACKUPSETPROPERTIES_FIELDS)
}  // namespace App
