/*
 * Decides where a duplicate export is written and how stored names may appear in its file name.
 * placeExportFile takes the export folder from exportRoot and splits the requested path into
 * folder and file name. It refuses ".." parts, absolute paths outside the folder and any symbolic
 * link below it, and fills the folder only when it accepts. fileNamePart replaces characters that
 * cannot stand in a file name.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/EvArchMgrXML.h"
#include "db/DbConnection.h"
#include "host/settings/TWPlatformInfo.h"
#include "policies/DuplicateXml.h"

namespace fs = std::filesystem;

namespace duplicatexml {
namespace {

// Platform setting (section "Base") that names the folder exports are written under.
constexpr const char* kExportFolderSetting = "dDuplicateXmlExportDir";

// The export folder: the setting, else "exports" beside the database. Empty when neither is known.
fs::path exportRoot() {
    std::string configured;
    if (TWPlatformInfo().getString("Base", kExportFolderSetting, configured) != 0 && !configured.empty())
        return fs::absolute(configured).lexically_normal();
    const std::string database = archdb::databasePath();
    if (database.empty()) return fs::path();
    return (fs::absolute(database).parent_path() / "exports").lexically_normal();
}

// lstat does not follow the last link. A path that does not exist yet gives false, so folders
// still to be made pass.
bool isSymlink(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool refuse(EvArchMgrXML& handler, const std::string& requested, const char* why) {
    handler.m_event.DebugLvl(1, kTag, "Export path [%s] refused: %s", requested.c_str(), why);
    return false;
}

}  // namespace

// For example "a/b:c" becomes "a_b_c"; bytes below 0x20 and 0x7f are replaced too, and the length
// never changes.
std::string fileNamePart(const std::string& name) {
    std::string part = name;
    for (char& c : part) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return part;
}

bool placeExportFile(EvArchMgrXML& handler, const std::string& requested, const std::string& defaultName,
                     ExportFile& file) {
    const fs::path root = exportRoot();
    if (root.empty()) return refuse(handler, requested, "no export folder is known");

    // A path whose first ".xml" ends it names the file; any other names the folder.
    std::string folderText;
    const size_t xml = requested.find(".xml");
    // For "sub\out.xml" the ".xml" starts at 7, and 7 + 4 equals the size 11. The cut at the
    // backslash gives folder "sub\" and name "out.xml".
    if (xml != std::string::npos && xml + 4 == requested.size()) {
        const size_t cut = requested.find_last_of("/\\");
        folderText = cut == std::string::npos ? std::string() : requested.substr(0, cut + 1);
        file.name = cut == std::string::npos ? requested : requested.substr(cut + 1);
    } else {
        folderText = requested;
        file.name = defaultName;
    }
    for (char& c : folderText)
        if (c == '\\') c = '/';

    const fs::path asked(folderText);
    for (const fs::path& part : asked)
        if (part == "..") return refuse(handler, requested, "it climbs out with \"..\"");
    // A relative request lies under the root as it is. An absolute one is kept only when its path
    // relative to the root does not start with "..". With root /data/exports, /data/exports/a
    // gives "a" and /tmp/x gives "../../tmp/x".
    fs::path below = asked.relative_path().lexically_normal();
    if (asked.is_absolute()) {
        below = asked.lexically_normal().lexically_relative(root);
        if (below.empty() || *below.begin() == "..")
            return refuse(handler, requested, "it lies outside the export folder");
    }

    // Links below the export folder could lead anywhere; the folder itself is the administrator's choice.
    fs::path folder = root;
    // Each step is checked as it is added, so a link anywhere between the root and the file is
    // found. Empty parts from a trailing "/" and "." parts are skipped.
    for (const fs::path& part : below) {
        if (part == "." || part.empty()) continue;
        folder /= part;
        if (isSymlink(folder)) return refuse(handler, requested, "it runs through a symbolic link");
    }
    if (isSymlink(folder / file.name)) return refuse(handler, requested, "the file is a symbolic link");
    file.folder = folder.string();
    // The root is never empty here, so back() has a character to read.
    if (file.folder.back() != '/') file.folder += '/';
    return true;
}

}  // namespace duplicatexml
