#include "xml/XMLDecoder.h"

#include "xml/XJMessageBase.h"

int XMLDecoder::initialize() { return XJMessageBase::Initialize(); }

int XMLDecoder::unSerialize(XJMessageBase* msg, const std::string& xml, std::string* err) {
    if (!msg) {
        if (err) *err = "no message object to fill";
        return xj::kNoMessage;
    }
    return msg->unserialize(xml, err);
}
