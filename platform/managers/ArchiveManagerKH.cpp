/*
 * Holds the small members of the storage-policy client: error recording, reading a policy or copy
 * row with its not-found mapping, time conversions, the retry count and a few single-row lookups.
 * fail stores the text that getErrorText returns and passes the code through. dbFail, policyRow
 * and copyRow all report through fail, so each failing member here leaves its reason in
 * m_errorText. Each public lookup asks managers::forcedManagerResult first, so a forced code
 * returns before any argument is checked or row read.
 */
#include "managers/ArchiveManagerKH.h"

#include <cstring>
#include <ctime>

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archTask.h"
#include "managers/ForcedResults.h"
#include "managers/JMAppMgr.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"

ArchiveManagerKH::ArchiveManagerKH(void* session) : m_session(session) {
    std::snprintf(m_className, sizeof m_className, "%s", "ArchiveManagerKH");
}

// Keeps the text for getErrorText and hands the code back, so a caller can write return fail(code,
// text) in one step.
int ArchiveManagerKH::fail(int code, std::string text) {
    m_errorText = std::move(text);
    return code;
}

// Reports kDbError and keeps the database's own code only in the text. For example, what "Reading
// the task failed", code 5 and text "busy" give "Reading the task failed [5]: busy". A null text
// leaves the part after the colon empty.
int ArchiveManagerKH::dbFail(const char* what, int code, const char* text) {
    return fail(amresult::kDbError,
                std::string(what) + " [" + std::to_string(code) + "]: " + (text ? text : ""));
}

int ArchiveManagerKH::policyRow(int archGroupId, ArchGroup_t& row, DBtran* tran) {
    std::string error;
    int rc = managers::readPolicyRow(archGroupId, row, tran, error);
    // Code 100 from the row read means no row and becomes kPolicyNotFound. Any other non-zero code
    // is a database failure.
    if (rc == 100)
        return fail(amresult::kPolicyNotFound,
                    "Storage policy [" + std::to_string(archGroupId) + "] does not exist");
    return rc ? dbFail("Reading the storage policy failed", rc, error.c_str()) : amresult::kOk;
}

int ArchiveManagerKH::copyRow(int archGroupId, int copyId, ArchGroupCopy_t& row, DBtran* tran) {
    std::string error;
    int rc = managers::readCopyRow(copyId, row, tran, error);
    // A copy that exists but belongs to another policy is reported as not found, the same as a
    // missing one. archGroupId 0 skips that test, so a copy of any policy passes.
    if (rc == 100 || (rc == 0 && archGroupId != 0 && row.archGroupId != archGroupId))
        return fail(amresult::kCopyNotFound, "Copy [" + std::to_string(copyId) +
                                                 "] is not a copy of storage policy [" +
                                                 std::to_string(archGroupId) + "]");
    return rc ? dbFail("Reading the copy failed", rc, error.c_str()) : amresult::kOk;
}

long long ArchiveManagerKH::getUnixTime(const DB_DATETIME& time) {
    return static_cast<long long>(JMAppMgr::DbDatetimeToUlongUTCTime(time));
}

int ArchiveManagerKH::getTimeStamp(long long seconds, tagTIMESTAMP_STRUCT& timestamp) {
    // gmtime_r breaks the seconds down as UTC: 0 gives 1970-01-01 00:00:00 and 86400 gives
    // 1970-01-02 00:00:00. When it fails, kInvalidArgument is returned and timestamp is left
    // untouched.
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return amresult::kInvalidArgument;
    // tm counts years from 1900 and months from 0, hence the offsets.
    timestamp.year = static_cast<int16_t>(tm.tm_year + 1900);
    timestamp.month = static_cast<uint16_t>(tm.tm_mon + 1);
    timestamp.day = static_cast<uint16_t>(tm.tm_mday);
    timestamp.hour = static_cast<uint16_t>(tm.tm_hour);
    timestamp.minute = static_cast<uint16_t>(tm.tm_min);
    timestamp.second = static_cast<uint16_t>(tm.tm_sec);
    // Fractions of a second are not carried over from whole seconds.
    timestamp.fraction = 0;
    return amresult::kOk;
}

int ArchiveManagerKH::getArchiveDBMaxRetryTimes() {
    if (int forced; managers::forcedResult("ArchiveManagerKH::getArchiveDBMaxRetryTimes", forced))
        return forced;
    // A fixed count unless a test forced another.
    return 3;
}

bool ArchiveManagerKH::isDataEncEnabledForCopyInfo(const ArchGroupCopy_t& copy, bool) {
    // Only the cipher type decides. The second parameter is not read, and an encType of 0 or below
    // counts as unencrypted.
    return copy.encType > 0;
}

int ArchiveManagerKH::lookupArchTask(int taskId, ArchTask_t& task) {
    if (int forced; managers::forcedManagerResult("lookupArchTask", forced)) return forced;
    // Copies without a seal-store task ask for task 0: there is nothing to read.
    if (taskId == 0) return amresult::kOk;
    ArchTask tasks(nullptr);
    tasks.setIsolationType(4);
    tasks.setWhere("id = %d", taskId);
    // Code 100 means no matching row; it becomes kNoRow with the task id in the text.
    int rc = getOneRow(&tasks, false, -1, 0);
    if (rc == 100) return fail(amresult::kNoRow, "Task [" + std::to_string(taskId) + "] does not exist");
    if (rc) return dbFail("Reading the task failed", rc, tasks.getErrorStr(rc));
    // The row is copied out only on success; on any failure the caller's task keeps its old
    // contents.
    task = *tasks.getDataPtr();
    return amresult::kOk;
}

int ArchiveManagerKH::getArchGroupNameById(std::string& name, int archGroupId, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("getArchGroupNameById", forced)) return forced;
    ArchGroup_t row;
    int rc = policyRow(archGroupId, row, tran);
    if (rc) return rc;
    // name is written only after the policy row was read, so a failure leaves it unchanged.
    name = row.name;
    return amresult::kOk;
}

int ArchiveManagerKH::getDefaultCopy(GetDefaultCopyArgsKH_t* args, GetDefaultCopyRetKH_t* ret) {
    if (int forced; managers::forcedManagerResult("getDefaultCopy", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    ArchGroup_t row;
    int rc = policyRow(static_cast<int>(args->archGroupId), row, nullptr);
    if (rc) return rc;
    // Only defaultCopyId in ret is written.
    ret->defaultCopyId = row.defaultCopy;
    return amresult::kOk;
}

int ArchiveManagerKH::getDefaultSnapCopy(int archGroupId, int& copyId) {
    if (int forced; managers::forcedManagerResult("getDefaultSnapCopy", forced)) return forced;
    ArchGroup_t row;
    int rc = policyRow(archGroupId, row, nullptr);
    if (rc) return rc;
    copyId = row.defaultSnapCopy;
    return amresult::kOk;
}

int ArchiveManagerKH::getTimeZoneStdNameFromDisplayName(const char* displayName, char* standardName,
                                                        std::size_t size) {
    if (int forced; managers::forcedManagerResult("getTimeZoneStdNameFromDisplayName", forced)) return forced;
    if (!displayName || !standardName || size == 0)
        return fail(amresult::kInvalidArgument, "No name or buffer");
    // The name must be shorter than the buffer so that its terminator fits. With size 10, a name
    // of up to 9 characters is accepted; a 10-character name is refused and nothing is written.
    if (std::strlen(displayName) >= size)
        return fail(amresult::kInvalidArgument, "The time zone name is longer than the buffer");
    // The display name is copied unchanged, terminator included.
    std::memcpy(standardName, displayName, std::strlen(displayName) + 1);
    return amresult::kOk;
}
