/*
 * Breaks an XML text into one line per tag and per run of text between tags. Each line is indented
 * two spaces per open element, and indent caps that at kMaxIndentDepth levels.
 */
#include "XmlPrettyPrint.h"

#include <algorithm>

namespace {

void indent(std::string& out, int depth) {
    out.append(2 * static_cast<size_t>(std::min(depth, kMaxIndentDepth)), ' ');
}

}  // namespace

std::string prettyXml(const std::string& xml) {
    std::string out;
    out.reserve(xml.size() + xml.size() / 4);
    int depth = 0;
    size_t pos = 0;
    while (pos < xml.size()) {
        if (xml[pos] != '<') {
            const size_t next = std::min(xml.find('<', pos), xml.size());
            const size_t firstInk = xml.find_first_not_of(" \t\r\n", pos);
            // Text that is only white space between tags is dropped; other text is kept whole, its
            // own spaces included.
            if (firstInk < next) {
                indent(out, depth);
                out.append(xml, pos, next - pos).push_back('\n');
            }
            pos = next;
            continue;
        }
        const size_t end = xml.find('>', pos);
        if (end == std::string::npos) {
            out.append(xml, pos).push_back('\n');
            break;
        }
        const size_t size = end - pos + 1;
        const bool closing = size > 1 && xml[pos + 1] == '/';
        const bool selfClosing = size > 1 && xml[end - 1] == '/';
        const bool declaration = size > 1 && (xml[pos + 1] == '?' || xml[pos + 1] == '!');
        // A closing tag steps out before it is indented, so it lines up with its opening tag;
        // depth stays at 0 for a stray one.
        if (closing && depth > 0) --depth;
        indent(out, depth);
        out.append(xml, pos, size).push_back('\n');
        if (!closing && !selfClosing && !declaration) ++depth;
        pos = end + 1;
    }
    return out;
}
