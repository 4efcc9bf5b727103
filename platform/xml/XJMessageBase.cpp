#include "xml/XJMessageBase.h"

#include <mutex>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "managers/ForcedResults.h"
#include "xml/MessageParser.h"
#include "xml/MessageWriter.h"

int XJMessageBase::Initialize() {
    int forced = 0;
    if (managers::forcedResult("XJMessageBase::Initialize", forced)) return forced;
    // The parser's own initialisation is not thread-safe; it runs once and stays for the process,
    // since terminating it under a running parse elsewhere would pull the ground away.
    static std::once_flag once;
    static int result = xj::kInitFailed;
    std::call_once(once, [] {
        try {
            xercesc::XMLPlatformUtils::Initialize();
            result = xj::kOk;
        } catch (const xercesc::XMLException&) {
            result = xj::kInitFailed;
        }
    });
    return result;
}

int XJMessageBase::serialize(std::string& out, bool addDeclaration, std::string* err) const {
    return xj::writeMessage(*this, out, addDeclaration);
}

int XJMessageBase::serializeUTF8(std::string& out, std::string* err) const {
    return xj::writeMessage(*this, out, false);
}

int XJMessageBase::unserialize(const std::string& xml, std::string* err) {
    return xj::parseMessage(xml, *this, err);
}

bool XJMessageBase::isSet(int index) const {
    const xj::FieldDesc* field = classDesc().field(index);
    return field && field->isSet(field->locateIn(*this));
}
