#pragma once

// Whether this is a cloud laptop client that uses the cloud application manager with client caching;
// false whenever the platform setting "sDisableCloudCaching" of section "Brenvoyer" is on or unreadable.
bool isCloudLaptopPlatform();
