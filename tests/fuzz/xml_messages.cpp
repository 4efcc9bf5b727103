// Message texts from outside, read into every message class the library declares. A text that reads
// must write and read back to the same message; one that is refused must say why and leave the
// message as it was.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "DeclaredMessageClasses.h"
#include "FuzzFault.h"
#include "xml/XJMessageBase.h"

namespace {

// The name of the first element, past any declaration, comment or DTD.
std::string_view rootName(std::string_view xml) {
    for (std::size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i + 1)) {
        if (i + 1 < xml.size() && (xml[i + 1] == '?' || xml[i + 1] == '!')) continue;
        std::size_t end = i + 1;
        while (end < xml.size() && (std::isalnum(static_cast<unsigned char>(xml[end])) || xml[end] == '_'))
            ++end;
        return xml.substr(i + 1, end - i - 1);
    }
    return {};
}

std::string written(const XJMessageBase& msg) {
    std::string text;
    if (msg.serialize(text) != 0) fuzzFault("a message could not be written");
    return text;
}

void readInto(const xj::ClassDesc& desc, const std::string& xml) {
    std::unique_ptr<XJMessageBase> msg = desc.create();
    const std::string before = written(*msg);
    std::string err;
    if (msg->unserialize(xml, &err) != 0) {
        if (err.empty()) fuzzFault("a refusal without a reason", desc.name);
        if (written(*msg) != before) fuzzFault("a refused text changed the message", desc.name);
        return;
    }
    const std::string text = written(*msg);
    std::unique_ptr<XJMessageBase> again = desc.create();
    if (again->unserialize(text, &err) != 0)
        fuzzFault("a message read from a text does not read back", text + "\n" + err);
    if (written(*again) != text)
        fuzzFault("a message changed on its way through its text", text + "\n" + written(*again));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return XJMessageBase::Initialize(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<const xj::ClassDesc*>& classes = declaredMessageClasses();
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const std::string_view root = rootName(xml);
    bool named = false;
    for (const xj::ClassDesc* desc : classes) {
        if (root == desc->name) {
            readInto(*desc, xml);
            named = true;
        }
    }
    // A root that names no class still meets one, chosen by the text's length, for the refusals.
    if (!named) readInto(*classes[size % classes.size()], xml);
    return 0;
}
