// The creation of one storage policy copy from its create request, on the handler object that serves the
// request. The phases run in order; each returns false with the handler's error set, and the first that
// does ends the creation. Until the commit the work is one transaction, which the response writer rolls
// back when an error is set; the steps after the commit never undo it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Tbl/archGroupCopy.h"
#include "host/log/EvEvent.h"
#include "host/log/MMDebug.h"
#include "host/settings/MMConfigsDB.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/AuxCopyPruneManager.h"
#include "managers/MMMiscDB.h"
#include "managers/TWMMDBCopyFailover.h"
#include "rules/HandlerError.h"

class EvArchMgrXML;
namespace App {
class CreateStoragePolicyCopyReq;
class CreateStoragePolicyCopyResp;
class StoragePolicyCopyInfo;
}  // namespace App

namespace copies {

using rules::setCatalogueError;

inline constexpr const char* kCreateCopyTag = "EvArchMgrXML::createArchiveGroupCopy";

// The job selection of a new copy: `select` again at once while it answers a passing database error,
// `maxAttempts` times at most and always once; its last answer.
int selectJobsWithRetries(EvEvent& log, int maxAttempts, const std::function<int()>& select,
                          const char* tag = kCreateCopyTag);

class CopyCreation {
  public:
    CopyCreation(EvArchMgrXML& handler, App::CreateStoragePolicyCopyReq& request,
                 App::CreateStoragePolicyCopyResp& response);
    CopyCreation(const CopyCreation&) = delete;
    CopyCreation& operator=(const CopyCreation&) = delete;

    // Every phase in order: true when the copy was created and every step after its commit succeeded.
    bool run();
    // The phases before the core create call: the argument record is then complete and the transaction
    // open (the handler's response writer ends it).
    bool prepare();

    // Request checks, defaults, flag words and validation; nothing is written and no transaction started.
    bool checkRequest();
    // Provisioning, date defaults, snapshot, SILO and global-policy rules, library type, hardware
    // encryption; still before any transaction.
    bool applyCopyRules();
    // Starts the transaction and fills the argument record from the request.
    bool startArguments();
    // New-DDB task, SILO application, resiliency, calendar, multiplexing, selective copy, media refresh.
    bool prepareTaskAndSettings();
    // Data path or global policy, key provider, drive switching and the running-jobs default.
    bool prepareDataPath();
    // The core create call; its refusals become the handler's error.
    bool createCopy();
    // Basic, extended and global-policy retention of the new copy.
    bool storeRetention();
    // The copy's first data path, its failover candidate and the data paths the request lists.
    bool addFirstDataPath();
    // Associations, SILO backup set, fallen-behind alert, region map, the audit record, then the commit.
    bool storeSettingsAndCommit();
    // The audit record of the new copy, inside the creation's transaction; false with the error set when
    // it cannot be written.
    bool auditCreation();
    // After the commit: deduplication stores and links to global policies.
    bool createStoresAndLinks();
    // Whether the new copy is still stored (the handler of a failed link deletes it).
    bool copyStillExists() const;
    // After the commit: the DFM storage service of a copy that names resource pools; on failure the copy
    // is deleted again.
    bool createStorageService();
    // After the commit: the alert line of the new copy.
    void describeInAlert();
    // After the commit: the job selection, the SILO warning, the response and the alert. A selection that
    // fails is a warning on the created copy.
    bool selectJobsAndAnswer();

    const CreateArchGroupCopyArgs_t& arguments() const { return m_args; }
    long long copyId() const { return m_ret.copyId; }

  private:
    EvArchMgrXML& m_handler;
    App::CreateStoragePolicyCopyReq& m_request;
    App::CreateStoragePolicyCopyResp& m_response;
    // The copy description (request field 3); the converters take it by pointer reference.
    App::StoragePolicyCopyInfo* m_copy;

    std::string m_copyName;
    int m_policyId = 0;
    std::string m_policyName;  // as stored
    int m_policyFlags = 0;
    int m_copyFlags = 0;
    long long m_extendedFlags = 0;
    int m_dedupeFlags = 0;
    int m_retentionFlags = 0;
    int m_cipher = 0;
    int m_keyLength = 0;
    int m_validationCopyType = 1;

    std::string m_provisioningPolicy;
    std::vector<std::string> m_resourcePoolNames;
    std::string m_resourcePoolText;  // the names joined by ";"
    bool m_siloCopy = false;
    int m_libraryType = 0;
    int m_hardwareEncryption = 0;
    ArchGroupCopy_t m_sourceCopy;  // the source copy's row, when the request names one
    MMDebug m_mmLog;
    MMMiscDB m_misc{m_mmLog};
    MMConfigsDB m_configs{&m_mmLog};

    CreateArchGroupCopyArgs_t m_args;
    CreateArchGroupCopyRet_t m_ret;
    ArchiveManagerKH m_manager{nullptr};
    TWMMDBCopyFailover m_failover;
    MMS2GetDrivePoolInfo m_drivePoolInfo{nullptr};
    AuxCopyPruneManager m_pruneManager;
};

}  // namespace copies
