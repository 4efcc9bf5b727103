// Files the console names for key providers and the master key (certificates, keys, configurations, the
// master-key file and its folder) live under one folder of the server: the setting "dKeyFilesDir" of
// section "Base", by default the folder "keys" beside the database. A path is taken relative to that
// folder; a path that leads outside it, also through a link, is refused as if it did not exist, so that a
// request cannot probe the server's files.
#pragma once

#include <string>

inline constexpr const char* kKeyFilesFolderSetting = "dKeyFilesDir";

// The folder, absolute and with its links resolved; empty when none is known.
std::string keyFilesFolder();

// The path resolved under the folder; empty when it leads outside or no folder is known.
std::string resolveKeyFilePath(const std::string& requested);

// Whether the path resolves under the folder and names a regular file, or a folder.
bool keyFileExists(const std::string& requested);
bool keyFolderExists(const std::string& requested);
