/*
 * Ties the request decoder to the message library, which does the work; checks and parsing run
 * under the request's value-length and list-item bounds.
 */
#include "xml/XMLDecoder.h"

#include "xml/MessageParser.h"
#include "xml/XJMessageBase.h"

int XMLDecoder::initialize() { return XJMessageBase::Initialize(); }

int XMLDecoder::checkValues(const std::string& xml, std::string* err) {
    return xj::checkMarkup(xml, kMaxRequestValueBytes, err);
}

int XMLDecoder::unSerialize(XJMessageBase* msg, const std::string& xml, std::string* err) {
    // A null target is refused before the text is read.
    if (!msg) {
        if (err) *err = "no message object to fill";
        return xj::kNoMessage;
    }
    return xj::parseMessage(xml, *msg, err, xj::ParseLimits{kMaxRequestListItems, kMaxRequestValueBytes});
}
