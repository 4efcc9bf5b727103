/*
 * Binds XML message ids to EvArchMgr members and dispatches an incoming message. Each route row
 * pairs an id with a handler name, a request class and an adapter. dispatchXmlMsg finds the row by
 * id, checks the envelope's user, and runs the handler under catchEverything. The handler edits
 * the message text in place, and the dispatch result reports only whether any text is left. A
 * second table holds handlers that are reached by name only, and their own results are returned.
 */
#include "core/XmlMsgRoutes.h"

#include <algorithm>
#include <array>

#include "core/EntryGuard.h"
#include "core/EvArchMgr.h"
#include "core/RequestNumbers.h"
#include "host/log/EvDebug.h"

namespace {

// clang-format off
const std::array<XmlMsgRoute, 31> kRoutes = {{
    {0xd000407, "onMsgContentIndexingControl", "VUZez::ContentIndexingControlReq", &routeTo<&EvArchMgr::onMsgContentIndexingControl>},
    {0xd000409, "onMsgGetContentIndexingProps", "VUZez::ContentIndexingGetPropsReq", &routeTo<&EvArchMgr::onMsgGetContentIndexingProps>},
    {0xd000643, "onMsgGetCopyByLibraryForDataAging", "VUZez::DataAgingGetCopyByLibReq", &routeTo<&EvArchMgr::onMsgGetCopyByLibraryForDataAging>},
    {0xd000645, "onMsgGetClientByArchGroupForDataAging", "VUZez::DataAgingGetClientByArchGroupReq", &routeTo<&EvArchMgr::onMsgGetClientByArchGroupForDataAging>},
    {0xd000647, "onMsgGetAppTypeInfoForArchiveId", "VUZez::GetAppTypeInfoForArchiveId", &routeTo<&EvArchMgr::onMsgGetAppTypeInfoForArchiveId>},
    {0xd00064a, "onMsgGetMediaByAfileOffset", "VUZez::GetMediaByAfileOffsetReq", &routeTo<&EvArchMgr::onMsgGetMediaByAfileOffset>},
    {0xd00064d, "onMsgGetClientsThatHaveJobsInAG", "VUZez::GetClientsOfBackupByAGReq", &routeTo<&EvArchMgr::onMsgGetClientsThatHaveJobsInAG>},
    {0xd000832, "onMsgStoragePolicyMiningControl", "VUZez::StoragePolicyMiningControlReq", &routeTo<&EvArchMgr::onMsgStoragePolicyMiningControl>},
    {0xd000834, "onMsgGetStoragePolicyMiningProps", "VUZez::StoragePolicyGetMiningPropsReq", &routeTo<&EvArchMgr::onMsgGetStoragePolicyMiningProps>},
    {0xd0f2a3b, "onMsgUseGlobalDedupePolicy", "VUZez::UseGlobalDedupePolicyReq", &routeTo<&EvArchMgr::onMsgUseGlobalDedupePolicy>},
    {0xd1e7279, "onMsgGetArchgGroupToAppAssociations", "VUZez::GetArchGroupToAppAssociationsReq", &routeTo<&EvArchMgr::onMsgGetArchgGroupToAppAssociations>},
    {0xd29c942, "onMsgUseGlobalPolicy", "VUZez::UseGlobalPolicyReq", &routeTo<&EvArchMgr::onMsgUseGlobalPolicy>},
    {0xd36bd1a, "onMsgGetCIDefaultFileFilters", "VUZez::CIDefaultFileFiltersReq", &routeTo<&EvArchMgr::onMsgGetCIDefaultFileFilters>},
    {0xd3c03ca, "onMsgGetVFilerList", "VUZez::GetVFilerListReq", &routeTo<&EvArchMgr::onMsgGetVFilerList>},
    {0xd404dd8, "onMsgGetAGCSubclientAssociationsByXML", "VUZez::GetCopyToAppAssociationReq", &routeTo<&EvArchMgr::onMsgGetAGCSubclientAssociationsByXML>},
    {0xd484b4e, "onMsgGetGlobalDedupePolicyList", "VUZez::GetGlobalDedupePolicyListReq", &routeTo<&EvArchMgr::onMsgGetGlobalDedupePolicyList>},
    {0xd4d6f95, "onMsgGetGlobalPolicyList", "VUZez::GetGlobalPolicyListReq", &routeTo<&EvArchMgr::onMsgGetGlobalPolicyList>},
    {0xd695550, "onMsgGetResourcePoolInfo", "VUZez::GetResourcePoolInfoReq", &routeTo<&EvArchMgr::onMsgGetResourcePoolInfo>},
    {0xd83e9ee, "onMsgGetGlobalAuxCopyPolicyList", "VUZez::GetGlobalAuxcopyPolicyListReq", &routeTo<&EvArchMgr::onMsgGetGlobalAuxCopyPolicyList>},
    {0xda7ae4a, "onMsgGetResourcePoolInfoOC6", "VUZez::GetResourcePoolInfoOC6Req", &routeTo<&EvArchMgr::onMsgGetResourcePoolInfoOC6>},
    {0xdad9e26, "onMsgGetCopyToAppIncludedEntities", "VUZez::GetCopyToAppIncludedEntitiesReq", &routeTo<&EvArchMgr::onMsgGetCopyToAppIncludedEntities>},
    {0xdb219c2, "onMsgGetDependentCopyList", "VUZez::GetDependentCopyListReq", &routeTo<&EvArchMgr::onMsgGetDependentCopyList>},
    {0xdb6ec58, "onMsgGetCopyToAppExcludedEntities", "VUZez::GetCopyToAppExcludedEntitiesReq", &routeTo<&EvArchMgr::onMsgGetCopyToAppExcludedEntities>},
    {0xdbef78e, "onMsgGetArchGroupToAppIncludedEntities", "VUZez::GetArchGroupToAppIncludedEntitiesReq", &routeTo<&EvArchMgr::onMsgGetArchGroupToAppIncludedEntities>},
    {0xdc845c0, "onMsgGetArchGroupToAppExcludedEntities", "VUZez::GetArchGroupToAppExcludedEntitiesReq", &routeTo<&EvArchMgr::onMsgGetArchGroupToAppExcludedEntities>},
    {0xdd3ddab, "onMsgDataTobeCopiedReq", "VUZez::DataToBeCopied_Req", &routeTo<&EvArchMgr::onMsgDataTobeCopiedReq>},
    {0xdd5e0f4, "onMsgSetEntityExtractionList", "VUZez::SetEntityExtractionListReq", &routeTo<&EvArchMgr::onMsgSetEntityExtractionList>},
    // Called with a null transaction.
    {0xde74e5b, "onMsgSetSnapOpProps", "VUZez::SetSnapOpPropsReq",
     [](EvArchMgr& mgr, MessageInfo* info, std::string& xml) { return mgr.onMsgSetSnapOpProps(info, xml, nullptr); }},
    {0xdf0e64f, "onMsgGetSnapOpProps", "VUZez::GetSnapOpPropsReq", &routeTo<&EvArchMgr::onMsgGetSnapOpProps>},
    {0xdfc11c6, "onMsgListProvisionPolicyAndResourcePool", "VUZez::ListProvisionPolicyAndResourcePoolReq", &routeTo<&EvArchMgr::onMsgListProvisionPolicyAndResourcePool>},
    {0xdfee1dd, "onMsgUseGlobalAuxCopyPolicy", "VUZez::UseGlobalAuxcopyPolicyReq", &routeTo<&EvArchMgr::onMsgUseGlobalAuxCopyPolicy>},
}};
// clang-format on

const NamedXmlMsgHandler kUnrouted[] = {
    {"onMsgPerformCIOperations", "App::CIOperationsReq",
     [](EvArchMgr& mgr, MessageInfo* info, std::string& xml) -> long long {
         // The member's long long result goes back as the row's result, unlike a routed row, whose
         // bool never reaches the caller.
         return mgr.onMsgPerformCIOperations(info, xml);
     }},
};

}  // namespace

// HandleArchMgrXmlMsg passes this table to dispatchXmlMsg. Its search is linear, so it does not
// rely on the ascending order, and a duplicate id would reach only its first row.
std::span<const XmlMsgRoute> xmlMsgRoutes() { return kRoutes; }

// The table has one entry.
std::span<const NamedXmlMsgHandler> unroutedXmlMsgHandlers() { return kUnrouted; }

// An unknown id, or a row with no handler, leaves xml untouched. The result then rests on the
// request text: a non-empty request returns 0 with its text unchanged, and an empty one returns
// -1.
long long dispatchXmlMsg(std::span<const XmlMsgRoute> routes, EvArchMgr& mgr, MessageInfo* info,
                         uint64_t messageId, std::string& xml) {
    auto row = std::find_if(routes.begin(), routes.end(),
                            [messageId](const XmlMsgRoute& r) { return r.messageId == messageId; });
    if (row != routes.end() && row->handler) {
        // Receives the message of whatever the handler threw, for the log line below.
        std::string what;
        // A user id that the handlers would read cut: nothing is handled and nothing answered.
        if (!envelopeUserFits(info, "EvArchMgr::HandleArchMgrXmlMsg")) {
            // The empty text makes the dispatch return -1.
            xml.clear();
        } else if (!catchEverything([&] { row->handler(mgr, info, xml); }, what)) {
            // No reply can be trusted after a handler broke off: the host gets nothing to send.
            xml.clear();
            // The log call is guarded too, so a throw while formatting cannot escape the dispatch;
            // its message is dropped.
            std::string logFailure;
            catchEverything(
                [&] {
                    // handlerName from the row names the failing handler in the log.
                    EvDebug().Error("EvArchMgr::HandleArchMgrXmlMsg", "Handler [%s] failed: %s",
                                    row->handlerName, what.c_str());
                },
                logFailure);
        }
    }
    // Only the presence of text counts. A handler that returns false but leaves a reply still
    // gives 0, while a successful handler that leaves the text empty gives -1.
    return xml.empty() ? -1 : 0;
}

// The four unnamed parameters are ignored; messageId alone selects the route.
long long EvArchMgr::HandleArchMgrXmlMsg(MessageInfo* info, unsigned long long, unsigned long long,
                                         unsigned long long, unsigned long long messageId, std::string& xml) {
    // The library's route table is used here, not a caller-supplied one.
    return dispatchXmlMsg(xmlMsgRoutes(), *this, info, messageId, xml);
}
