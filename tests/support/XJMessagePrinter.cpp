/*
 * Prints the serialised text. If serialisation fails it prints "<ClassName: error>" instead, so
 * failure output still shows something.
 */
#include "XJMessagePrinter.h"

#include <string>

std::ostream& operator<<(std::ostream& os, const XJMessageBase& msg) {
    std::string text;
    std::string err;
    if (msg.serialize(text, false, &err) != 0) return os << "<" << msg.classDesc().name << ": " << err << ">";
    return os << text;
}
