// Parts of the duplicate-XML export that its two steps share: the copy description both kinds of export
// carry, and where the export file goes.
#pragma once

#include <string>

class EvArchMgrXML;
namespace App {
class StoragePolicyCopyInfo;
}

namespace duplicatexml {

// Log tag of every line of the export.
inline constexpr const char* kTag = "generateDuplicateXML";

// The copy description an existing copy is made from: its default data path, copy and deduplication
// words, basic retention and deduplication store. False, with the handler's error set, when a row it
// needs cannot be read.
bool buildCopyDescription(EvArchMgrXML& handler, int copyId, App::StoragePolicyCopyInfo& copy);

// The file an export writes, under the export folder.
struct ExportFile {
    std::string folder;  // absolute, ending in "/"
    std::string name;
};

// Places the requested path under the export folder: a path ending ".xml" names the file, any other the
// folder for `defaultName`. False, with the reason logged, for a path that leaves the export folder
// (a ".." part, an absolute path elsewhere) or that runs through a symbolic link.
bool placeExportFile(EvArchMgrXML& handler, const std::string& requested, const std::string& defaultName,
                     ExportFile& file);

// A stored name as it may stand in a file name: path separators, reserved and control characters become
// '_'.
std::string fileNamePart(const std::string& name);

}  // namespace duplicatexml
