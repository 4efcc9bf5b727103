#include "EnvironmentSettings.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/DbConnection.h"
#include "host/files/FileWithoutWaiting.h"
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

// The files that the platform opens by a name from a setting, or from the current folder, and that must be
// regular files when they are there: a FIFO would keep the run waiting in its open, a device or a folder is
// none of them. Said before the run writes anything; the platform opens them without waiting all the same.
std::string fileSettingMistake() {
    const char* logFolder = std::getenv("ARCHMGR_LOG_DIR");
    const bool logFolderSet = logFolder != nullptr && *logFolder != '\0';
    const std::string log = (PelgrithLog::folder() / PelgrithLog::kServiceLogName).string();
    std::error_code ignored;
    if (logFolderSet && std::filesystem::exists(logFolder, ignored) &&
        !std::filesystem::is_directory(logFolder, ignored))
        return std::string("ARCHMGR_LOG_DIR names ") + logFolder + ", which is not a folder";
    if (isNotARegularFile(log))
        return "the service log " + log + " is not a regular file (" +
               (logFolderSet ? "in ARCHMGR_LOG_DIR"
                             : "in the current folder, as ARCHMGR_LOG_DIR is not set") +
               ")";
    for (const char* setting : {"ARCHMGR_CATALOGUE", "AWS_SHARED_CREDENTIALS_FILE"}) {
        const char* file = std::getenv(setting);
        if (file != nullptr && *file != '\0' && isNotARegularFile(file))
            return std::string(setting) + " names " + file + ", which is not a regular file";
    }
    return "";
}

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
               (setting.secret ? "" : ", not " + std::string(value));
    }
    return fileSettingMistake();
}
