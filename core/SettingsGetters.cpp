/*
 * Reads on/off switches and one count from the configuration settings, freshly on every call; a
 * setting that cannot be read counts as off.
 */
#include "core/EvArchMgr.h"
#include "host/settings/MMConfigsDB.h"
#include "host/log/MMDebug.h"

namespace {

// The setting's value, or nothing when it cannot be read.
bool readSetting(const char* name, int& value) {
    MMDebug debug;
    MMConfigsDB configs(&debug);
    value = 0;
    // A read counts only when the lookup returns 0.
    return configs.getConfigParamValue(name, value, nullptr) == 0;
}

bool switchOn(const char* name) {
    int value = 0;
    return readSetting(name, value) && value != 0;
}

}  // namespace

bool EvArchMgr::doMACheck() { return switchOn("MMS2_CONFIG_CHECK_USER_MA_RIGHT"); }

bool EvArchMgr::showHiddenArchiveGroups() { return switchOn("MMCONFIG_SHOW_HIDDEN_STORAGE_POLICIES"); }

int EvArchMgr::getMaxSubStoresToConfigure() {
    int value = 0;
    // A stored 0 is treated like a missing setting, so this never returns 0 unless the lookup
    // itself gives 0: unread or 0 gives 4.
    if (!readSetting("MMCONFIG_DEDUP_DDB_MAX_SUBSTORE_CONFIG", value) || value == 0) return 4;
    return value;
}

bool EvArchMgr::selectiveCopyModifyPeriod() { return switchOn("MMCONFIG_SELECTIVE_COPY_MODIFY_PERIOD"); }

bool EvArchMgr::isAlwaysEnableEncryptionForNewCopies() {
    return switchOn("MMCONFIG_ALWAYS_ENABLE_ENCRYPTION_FOR_NEW_COPIES");
}
