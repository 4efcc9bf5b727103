/*
 * Keeps key file paths under one folder. keyFilesFolder finds that folder from the setting, or
 * else beside the database. resolveKeyFilePath anchors relative paths there and checks containment
 * component by component. Both existence tests go through that resolution, so a path outside the
 * folder reads as missing.
 */
#include "operations/KeyFilePaths.h"

#include <filesystem>
#include <system_error>

#include "db/DbConnection.h"
#include "host/settings/TWPlatformInfo.h"

namespace fs = std::filesystem;

std::string keyFilesFolder() {
    std::string configured;
    fs::path root;
    // The setting is used only when getString returns nonzero and gives a non-empty value.
    if (TWPlatformInfo().getString("Base", kKeyFilesFolderSetting, configured) != 0 && !configured.empty()) {
        root = configured;
    } else {
        const std::string database = archdb::databasePath();
        // With no database path there is no folder, and every later resolution returns empty.
        if (database.empty()) return std::string();
        root = fs::absolute(database).parent_path() / "keys";
    }
    std::error_code ec;
    // Links in the existing part of the path are resolved, and any error yields an empty folder.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(root), ec);
    return ec ? std::string() : resolved.string();
}

std::string resolveKeyFilePath(const std::string& requested) {
    const std::string folder = keyFilesFolder();
    if (folder.empty() || requested.empty()) return std::string();
    const fs::path root(folder);
    fs::path asked(requested);
    // Absolute paths stay as given and must still pass the containment test below.
    if (asked.is_relative()) asked = root / asked;
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(asked, ec);
    if (ec) return std::string();
    // Inside means the root's every component leads the resolved path.
    auto r = root.begin();
    auto p = resolved.begin();
    // Components are compared, not strings: a root of /srv/keys and a resolved /srv/keys2/a differ
    // at "keys2", so the path is refused.
    for (; r != root.end(); ++r, ++p)
        if (p == resolved.end() || *p != *r) return std::string();
    return resolved.string();
}

bool keyFileExists(const std::string& requested) {
    const std::string path = resolveKeyFilePath(requested);
    std::error_code ec;
    // The error_code overloads make a missing or unreadable path return false instead of throwing.
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool keyFolderExists(const std::string& requested) {
    const std::string path = resolveKeyFilePath(requested);
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}
