#include "core/RequestNumbers.h"

#include <cstddef>

#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"
#include "xml/XJClassDesc.h"
#include "xml/XJMessageBase.h"

namespace {

// Depth-first over the fields; stops at the first integer that `numbers` refuses.
void readAll(const XJMessageBase& message, const std::string& path, BoundedNumbers& numbers,
             const std::set<std::string>& wholeNumbers) {
    for (const xj::FieldDesc& field : message.classDesc()) {
        if (!numbers.ok()) return;
        const void* member = field.locateIn(message);
        const std::string name = path.empty() ? field.name : path + "/" + field.name;
        if (field.kind == xj::FieldKind::Int64) {
            const auto& number = *static_cast<const xj::Int64*>(member);
            if (number.isSet() && wholeNumbers.count(name) == 0)
                numbers.read<std::int32_t>(number, name.c_str());
        } else if (field.isNested()) {
            for (std::size_t i = 0, n = field.nestedCount(member); i < n && numbers.ok(); ++i)
                readAll(field.nestedAt(member, i), name, numbers, wholeNumbers);
        }
    }
}

}  // namespace

bool BoundedNumbers::refuse(EvArchMgrXML& handler, const char* tag) const {
    const std::string value = std::to_string(m_value);
    handler.m_event.Error(tag, "The value [%s] of [%s] in the request is out of range.", value.c_str(),
                          m_name.c_str());
    char text[1024] = "";
    EvGetLocText(static_cast<unsigned long>(kRequestNumberOutOfRange), text, sizeof text, handler.m_localeId,
                 value, m_name);
    handler.m_errorCode = kRequestNumberOutOfRange;
    handler.m_errorText = text;
    return false;
}

bool requestNumbersFit(EvArchMgrXML& handler, const char* tag, const XJMessageBase& request) {
    return requestNumbersFit(handler, tag, request, {});
}

bool requestNumbersFit(EvArchMgrXML& handler, const char* tag, const XJMessageBase& request,
                       const std::set<std::string>& wholeNumbers) {
    BoundedNumbers numbers;
    readAll(request, std::string(), numbers, wholeNumbers);
    return numbers.ok() || numbers.refuse(handler, tag);
}
