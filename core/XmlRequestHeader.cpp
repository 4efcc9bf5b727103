#include <cstdint>

#include "core/EvArchMgrXML.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"

void EvArchMgrXML::setProcessingInfoFromReq(TwEntities::ProcessingInstructionInfo*& header) {
    if (header) {
        // User and locale are 32-bit in the message, widened with their sign.
        if (header->user.isSet()) m_userId = static_cast<int32_t>(header->user.get().userId.get());
        if (header->locale.isSet()) m_localeId = static_cast<int32_t>(header->locale.get().localeId.get());
        if (header->options.isSet() && header->options.get().optionFlag.isSet())
            m_headerFlag = header->options.get().optionFlag.get() != 0;
    }
    m_event.setLocaleId(m_localeId);
}
