// The media-management service's in-process entry points. A handler builds one on its envelope (an XML
// handler on an envelope that carries only the requesting user's id) and calls the operation.
#pragma once

#include <string>

#include "host/envelope/EvReturnData.h"
#include "host/envelope/MessageInfo.h"

class EvMediaMgr : public EvReturnData {
  public:
    explicit EvMediaMgr(MessageInfo* envelope)
        : EvReturnData(0, envelope ? static_cast<long long>(envelope->requestHandle()) : 0, nullptr, false,
                       nullptr) {
        setUserId(envelope ? envelope->userId : 0);
    }
    ~EvMediaMgr() override {}

    // Takes a serialized VUZez::ParallelDedupConfigReq and leaves the response XML in the same text. 0, or
    // the service's error code (the text then holds a failure response).
    int onMsgParallelDedupControl(MessageInfo* envelope, std::string& xml);

    // Wakes the entity-extraction service for a client id: 0, else an error code (100: no such client).
    int doEEWakeup(int clientId);
};
