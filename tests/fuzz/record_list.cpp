// Record lists as the host program reads them from a file: any text either fills the message or is
// refused with the line and the reason, and the records it wrote walk back within the record area.
#include <cstdint>
#include <string>

#include "FuzzFault.h"
#include "core/MessageWalker.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/RecordList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MessageInfo info;
    std::string error;
    if (parseRecordList(text, info, error) != 0) {
        if (error.rfind("line ", 0) != 0) fuzzFault("a refusal that names no line", error);
        return 0;
    }
    if (!error.empty()) fuzzFault("an error text on success", error);
    MessageWalker walker;
    walker.setBuffer(info.recordArea(), MessageInfo::kRecordAreaSize, nullptr, 63536, info.recordCount(),
                     false);
    std::uint32_t id = 0, length = 0;
    for (char* value = walker.getFirst(&id, &length); value; value = walker.getNext(&id, &length)) {
        const auto* bytes = reinterpret_cast<unsigned char*>(value);
        if (bytes + length > info.recordArea() + MessageInfo::kRecordAreaSize)
            fuzzFault("a record past the area");
    }
    return 0;
}
