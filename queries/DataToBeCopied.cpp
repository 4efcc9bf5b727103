// How much data still waits to be copied, per storage policy copy or per client. The database works it out
// for the requesting user (who sees only the policies and clients he may see) and answers with the view
// as XML. A failure is answered as an error, never as an empty view.
#include "messages/VUZez/DataToBeCopied.h"

#include <string>

#include "Db/Proc/ArchGroupsGetDataToBeCopied.h"
#include "core/EvArchMgr.h"
#include "core/RequestNumbers.h"
#include "core/util/XmlSecrets.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "messages/TWGui/GenericResp.h"
#include "queries/XmlQueryFrame.h"
#include "xml/XMLDecoder.h"

// The checks run in order, and the first failure fills the error and skips the rest; the database
// is reached only when all of them pass.
bool EvArchMgr::onMsgDataTobeCopiedReq(MessageInfo* info, std::string& xml) {
    static constexpr const char* kTag = "EvArchMgr::onMsgDataTobeCopiedReq";
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    VUZez::DataToBeCopied_Req request;
    VUZez::DataToBeCopied_Rsp response;
    TWGui::GenericResp error;
    // Error code 1 marks a failure and decides which message is serialized.
    auto fail = [&](const std::string& text) {
        error.errorCode.set(1);
        error.errorMessage.set(text);
    };
    std::string text;
    if (!xmlquery::sessionIsOpen(*info, kTag, text)) {
        fail(text);
    } else if (int rc = XJMessageBase::Initialize()) {
        char buffer[1024];
        text = EvGetLocText(0x23000451, buffer, sizeof buffer, log.getLocaleId());
        log.DebugLvl(0, kTag, "Error [%d] [%s]", rc, text.c_str());
        fail(text);
    } else if (XMLDecoder().unSerialize(&request, xml, &text) != 0) {
        log.DebugLvl(0, kTag, "Failed to unserialize XML [%s]", maskXmlSecrets(xml).c_str());
        char buffer[1024];
        fail(EvGetLocText(0x23000452, buffer, sizeof buffer, log.getLocaleId(), text.c_str()));
    } else if (const BoundedNumbers numbers = readRequestNumbers(request); !numbers.ok()) {
        fail(numbers.refusal(log, kTag, log.getLocaleId()));
    } else {
        ArchGroupsGetDataToBeCopied procedure(nullptr);
        // The procedure receives the raw request XML and the user id; the decoded request is used
        // only to pick the view.
        procedure.setValues(xml.c_str(), static_cast<int>(info->userId));
        const int rc = getOneRow(&procedure, false, -1, 0);
        if (rc != 0) {
            log.DebugLvl(0, kTag, "Failed to fetch the data. XML [%s], ErrorCode[%d] ",
                         maskXmlSecrets(xml).c_str(), rc);
            fail(std::string("Failed to fetch the data to be copied: ") + procedure.getErrorStr(rc));
        } else {
            // A null output becomes an empty string before it is parsed.
            const std::string output =
                procedure.getDataPtr()->o_outputXML ? procedure.getDataPtr()->o_outputXML : "";
            // parsed stays 0 for a view type other than 1 or 2, so the reply is a success with
            // neither view set.
            int parsed = 0;
            if (request.viewType.get() == 1) {
                VUZez::StoragePolicyAggregationViewDetails view;
                if ((parsed = view.unserialize(output)) == 0) response.storagePolicyView.set(std::move(view));
            } else if (request.viewType.get() == 2) {
                VUZez::ClientAggregationViewDetails view;
                if ((parsed = view.unserialize(output)) == 0) response.clientView.set(std::move(view));
            }
            if (parsed != 0) {
                log.DebugLvl(0, kTag, "Failed to unserialize XML [%s]", output.c_str());
                fail("The data to be copied could not be read.");
            }
        }
    }
    const XJMessageBase& answer =
        error.errorCode.get() != 0 ? static_cast<const XJMessageBase&>(error) : response;
    // xml is overwritten with the answer. If serializing fails, it is cleared and the handler
    // returns false.
    if (answer.serialize(xml) != 0) {
        log.DebugLvl(0, kTag, "Failed to serialize response");
        xml.clear();
        return false;
    }
    // True only when no failure was recorded.
    return error.errorCode.get() == 0;
}
