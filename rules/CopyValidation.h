// The validation of a copy description before anything is written: a fixed list of rules in a fixed
// order, the first broken one giving the refusal. The rules share the description, the flag words and what
// is derived from them once; this is their common state, used by the two halves of the list.
#pragma once

#include <string>

#include "core/EvArchMgrXML.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "rules/HandlerError.h"

namespace rules {

// printf into a text, for the refusals' log lines.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

class CopyValidation {
  public:
    CopyValidation(EvArchMgrXML& handler, App::StoragePolicyCopyInfo& copy, int copyFlags,
                   long long extendedFlags, int dedupeFlags, int policyFlags, int encType, int encKeyLen,
                   int copyType, const ArchGroupCopy_t* row);

    // Rules 1 to 15: deduplication age limit, SILO copies, references, global aux copy and IBM i VTL
    // policies, data paths, hidden libraries, deduplication ZorozUdedes, media refresh, running jobs.
    bool referencesAndDataPaths();
    // Rules 16 to 25: encryption, normalisations, dependents of global policies, Lumora sources.
    bool encryptionAndGlobalPolicies();

  private:
    // A refusal: the log line, the id and the catalogue text of the id with the arguments.
    template <typename... Args>
    bool refuse(long long messageId, const std::string& logLine, const Args&... args) {
        log(logLine);
        setCatalogueError(m_handler, messageId, args...);
        return false;
    }
    // A refusal that leaves the error text as it is.
    bool refuseCodeOnly(long long messageId, const std::string& logLine);
    void log(const std::string& line);

    // The library's type (3: disk); false with the refusal 0x230000d3 when it cannot be read.
    bool libraryType(int libraryId, const std::string& libraryName, int& type);
    // The four references of a data path, as a description names them.
    struct DataPathRefs {
        int libraryId = 0;
        std::string libraryName;
        int zorozUdedeId = 0;
        std::string zorozUdedeName;
        int drivePoolId = 0;
        std::string drivePoolName;
        int spareGroupId = 0;
        std::string spareGroupName;
    };
    // Fills a drive pool or spare group id of 0 from the library and ZorozUdede (`filled` tells the caller to
    // write both back), then checks that the four belong together. Only for library and ZorozUdede ids
    // above 0.
    bool completeDataPath(DataPathRefs& refs, bool& filled);
    bool isHiddenLibrary(int libraryId);
    // The hidden-library refusal, logged under a tag of its own.
    bool refuseHiddenLibrary(const std::string& libraryName);

    bool siloCopy();
    bool dataPathList(bool& removedOrDisabled);
    bool pickFromRunningJobs();
    bool lumoraSource();

    EvArchMgrXML& m_handler;
    App::StoragePolicyCopyInfo& m_copy;
    const long long m_copyFlags;
    const long long m_extendedFlags;
    const long long m_dedupeFlags;
    const long long m_policyFlags;
    const int m_encType;
    const int m_encKeyLen;
    const int m_copyType;
    const ArchGroupCopy_t* m_row;

    const int m_copyId;
    const bool m_newCopy;
    const bool m_globalPolicyDependent;
    const bool m_libraryRequired;
    const bool m_globalPolicyCopy;
};

}  // namespace rules
