// Stand-ins of the encryption information of a copy and of the check before a copy changes between the
// synchronous (1) and the selective (2) copy type.
#include <cstdio>

#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using body::num;

// One row for a copy that exists: its key provider (ArchCopyToKeyProvider), and with a key-management
// text the provider of that name that an update would move the copy to; o_errorCode 1 when no provider
// has that name. Key material never leaves the database: no caller reads it, so those columns are empty.
int copyEncryptionInfo(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archCopyEncryptionInfo", 3)) return rc;
    const int64_t copyId = body::intInput(call, 0);
    const std::string keyManagement = body::textInput(call, 2);
    std::vector<DbRow> copy;
    if (int rc =
            body::run(call,
                      "SELECT c.encType, c.encKeyLen, IFNULL(p.keyProviderId, 0), IFNULL(p.keyProviderName, "
                      "''), IFNULL(p.keyProviderType, 0), IFNULL(p.GUID, '') FROM archGroupCopy c "
                      "LEFT JOIN ArchCopyToKeyProvider l ON l.copyId = c.id "
                      "LEFT JOIN ArchEncKeyProvider p ON p.keyProviderId = l.keyProviderId WHERE c.id = ?1",
                      {num(copyId)}, &copy))
        return rc;
    if (copy.empty()) return 0;
    const DbRow& c = copy[0];
    int64_t errorCode = 0, newProvider = c[2].asInt();
    if (!keyManagement.empty()) {
        if (int rc =
                body::scalar(call, "SELECT keyProviderId FROM ArchEncKeyProvider WHERE keyProviderName = ?1",
                             {body::text(keyManagement)}, newProvider, -1))
            return rc;
        if (newProvider < 0) errorCode = 1, newProvider = 0;
    }
    call.rows.push_back({num(errorCode), num(copyId), body::text(""), body::text(""), body::text(""), c[2],
                         c[3], num(newProvider), c[0], num(0), c[1], c[4], num(0), c[5]});
    return 0;
}

std::string formatted(const char* format, int64_t a, int64_t b = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, static_cast<long long>(a), static_cast<long long>(b));
    return buf;
}

// o_errorCode -1 to -6 refuses with the reason; 0 allows (also when the copy has that type already).
int checkCopyTypeConvAllowed(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archCheckCopyTypeConvAllowed", 3)) return rc;
    const int64_t policyId = body::intInput(call, 0), copyId = body::intInput(call, 1),
                  newType = body::intInput(call, 2);
    std::vector<DbRow> copy;
    if (int rc = body::run(
            call,
            "SELECT c.archGroupId, c.type, c.id = g.defaultCopy, c.isSnapCopy, "
            "(SELECT COUNT(*) FROM archGroupCopy s WHERE s.sourceCopyId = c.id), "
            "(IFNULL(c.dedupeFlags, 0) & 134217728) <> 0 OR (IFNULL(c.extendedFlags, 0) & 8194) <> 0 "
            "FROM archGroupCopy c LEFT JOIN archGroup g ON g.id = c.archGroupId WHERE c.id = ?1",
            {num(copyId)}, &copy))
        return rc;
    auto answer = [&](int64_t code, std::string reason) {
        call.rows.push_back({num(code), body::text(std::move(reason))});
        return 0;
    };
    if (copy.empty() || copy[0][0].asInt() != policyId)
        return answer(-1, formatted("Copy [%lld] is not a copy of storage policy [%lld].", copyId, policyId));
    const DbRow& c = copy[0];
    if (newType != 1 && newType != 2)
        return answer(-2,
                      formatted("Copy type [%lld] is neither synchronous (1) nor selective (2).", newType));
    if (c[1].asInt() == newType) return answer(0, "");
    if (c[2].asInt()) return answer(-3, "The primary copy cannot change its copy type.");
    if (c[3].asInt()) return answer(-4, "A snapshot copy cannot change its copy type.");
    if (newType == 2 && c[4].asInt() > 0)
        return answer(-5,
                      formatted("Copy [%lld] is the source of %lld other copies; a selective copy cannot be.",
                                copyId, c[4].asInt()));
    if (c[5].asInt()) return answer(-6, "A copy that follows a global policy takes its copy type from it.");
    return answer(0, "");
}

const BodyRegistrar encryptionInfo("archCopyEncryptionInfo", copyEncryptionInfo);
const BodyRegistrar typeConversion("archCheckCopyTypeConvAllowed", checkCopyTypeConvAllowed);

}  // namespace
}  // namespace archdb
