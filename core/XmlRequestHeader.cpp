#include <cstdint>

#include "core/EvArchMgrXML.h"
#include "core/RequestNumbers.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"

void EvArchMgrXML::setProcessingInfoFromReq(TwEntities::ProcessingInstructionInfo*& header) {
    if (header) {
        // A user id beyond those kept whole is nobody's (0), never cut into another user's; the handlers
        // that check their request's numbers refuse it. The locale is 32-bit in the message, widened with
        // its sign.
        if (header->user.isSet())
            m_userId = boundedNumber<int32_t>(header->user.get().userId.get(), 0, kLargestUserId).value_or(0);
        if (header->locale.isSet()) m_localeId = static_cast<int32_t>(header->locale.get().localeId.get());
        if (header->options.isSet() && header->options.get().optionFlag.isSet())
            m_headerFlag = header->options.get().optionFlag.get() != 0;
    }
    m_event.setLocaleId(m_localeId);
}
