/*
 * Chooses the route for application manager requests from two platform facts: whether this is a
 * cloud laptop client, and the state of the cloud caching switch.
 */
#include "core/util/CloudLaptop.h"

#include <cstdint>

#include "core/util/UtilLog.h"
#include "host/settings/TWPlatformInfo.h"

bool isCloudLaptopPlatform() {
    static constexpr char kTag[] = "::isCloudLaptopPlatform";
    const TWPlatformInfo platform(TWPI_Focus::getFocus());
    const bool isCloudLaptop = platform.IsCloudLaptopClient();

    uint32_t cachingDisabled = 1;
    // A getNumber result of 0 is taken as an unread setting, and the default 1 then turns cloud
    // use off. Only a setting read as 0 lets the client type decide.
    if (platform.getNumber("Brenvoyer", "sDisableCloudCaching", &cachingDisabled) == 0) cachingDisabled = 1;
    if (cachingDisabled != 0) {
        utilLog(UtilLogNotice, kTag,
                "AppMgr Cloud caching is disabled. Not using AppMgrCloud. Will route requests to AppMgrNet");
        return false;
    }
    if (isCloudLaptop) {
        utilLog(UtilLogNotice, kTag,
                "This is a cloud laptop client. AppMgrCloud will be loaded and client caching will be used.");
    }
    return isCloudLaptop;
}
