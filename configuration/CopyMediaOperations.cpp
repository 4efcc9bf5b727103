// The media operations of the copy request: the workers of the XML requests, run for the copy of the
// request; their failures are replied at the end of the request, their alert lines go out with its alert.
#include <string>

#include "configuration/CopyRequest.h"
#include "core/EvArchMgrXML.h"
#include "core/support/TwEntityType.h"
#include "host/envelope/MessageInfo.h"
#include "operations/MarkMediaFull.h"
#include "operations/MigrateMedia.h"
#include "operations/SealStore.h"

namespace configrequest {

namespace {

constexpr const char* kTag = "EvArchMgr::setArchiveGroupCopy";

CopyStepEnd markFull(CopyRequest& r, bool silo) {
    const operations::MediaFullResult result = operations::markCopyMediaFull(
        static_cast<unsigned long long>(r.frame.m_userId), r.locale, r.policyId(), r.copyId(), r.copyName(),
        silo, TwEntities::kStoragePolicyCopyEntity);
    if (!result.marked) {
        r.errorText = result.errorText;
        return CopyStepEnd::kFailure;
    }
    r.frame.m_alert.getMsgString() += result.alertLine;
    return CopyStepEnd::kSuccess;
}

}  // namespace

CopyStepEnd markMediaFull(CopyRequest& r) { return markFull(r, false); }

CopyStepEnd markSiloMediaFull(CopyRequest& r) { return markFull(r, true); }

CopyStepEnd migrateMedia(CopyRequest& r) {
    operations::MigrateMediaRequest migrate;
    migrate.policyId = r.policyId();
    migrate.copyId = r.copyId();
    migrate.copyName = r.copyName();
    migrate.libraryId = r.libraryId();
    migrate.drivePoolId = r.drivePoolId();
    migrate.spareGroupId = r.spareGroupId();
    migrate.siloByCopyFlag = true;
    migrate.recordEntityType = TwEntities::kStoragePolicyCopyEntity;
    std::string alertLine;
    switch (operations::migrateCopyMedia(r.frame, migrate, alertLine)) {
        case operations::MigrateOutcome::kMigrated:
            r.frame.m_alert.getMsgString() += alertLine;
            return CopyStepEnd::kSuccess;
        case operations::MigrateOutcome::kNoTransaction:
            // Without a transaction the request cannot go on: it is answered at once.
            reply(r.info, 0, r.frame.m_errorText);
            r.exitResult = false;
            return CopyStepEnd::kExit;
        case operations::MigrateOutcome::kFailed:
            break;
    }
    r.errorText = r.frame.m_errorText;
    return CopyStepEnd::kFailure;
}

CopyStepEnd sealDedupStore(CopyRequest& r) {
    // The seal runs on a handler object of its own, with its own transaction, error and refusal alert.
    EvArchMgrXML worker(0, nullptr);
    worker.m_userId = r.frame.m_userId;
    worker.m_localeId = r.locale;
    worker.m_event.setLocaleId(r.locale);
    operations::SealRequest seal;
    seal.policyId = r.policyId();
    seal.copyId = r.copyId();
    seal.userName = r.info->userName;
    if (operations::sealDedupStore(worker, seal)) return CopyStepEnd::kSuccess;
    r.errorText = configrecords::cutOnCharacter(worker.getErrorString(), 1023);
    r.frame.m_event.Error(kTag, "Error: Seal store request failed for copy[%d] storagePolicyId [%d]",
                          static_cast<int>(r.copyId()), static_cast<int>(r.policyId()));
    return CopyStepEnd::kFailure;
}

}  // namespace configrequest
