#include "EnvironmentSettings.h"

#include <cstdlib>
#include <string>

#include "PrintableName.h"
#include "db/DbConnection.h"
#include "host/log/PelgrithLog.h"
#include "host/security/TWPassword.h"

namespace {

struct Setting {
    const char* name;
    std::string takes;
    bool secret;
    bool (*reads)(const char* value);  // as the platform reads it
};

std::string numberUpTo(long max) { return "a number from 0 to " + std::to_string(max); }

}  // namespace

std::string environmentSettingMistake() {
    static const Setting settings[] = {
        {"ARCHMGR_LOG_LEVEL", numberUpTo(PelgrithLog::kMaxLevel), false,
         [](const char* value) { return PelgrithLog::readLevel(value) >= 0; }},
        {"ARCHMGR_DB_SYNCHRONOUS", "normal or full", false,
         [](const char* value) { return archdb::readSynchronousMode(value) != nullptr; }},
        {"ARCHMGR_DB_BUSY_TIMEOUT_MS", numberUpTo(archdb::kMaxBusyTimeoutMs), false,
         [](const char* value) { return archdb::readBusyTimeoutMs(value) >= 0; }},
        {"ARCHMGR_PASSWORD_KEY", "64 hex digits", true,
         [](const char* value) { return isPasswordKey(value); }},
    };
    for (const Setting& setting : settings) {
        const char* value = std::getenv(setting.name);
        if (value == nullptr || *value == '\0' || setting.reads(value)) continue;
        return std::string(setting.name) + " takes " + setting.takes +
               (setting.secret ? "" : ", not " + printableName(value));
    }
    return "";
}
