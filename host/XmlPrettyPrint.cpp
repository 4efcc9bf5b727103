#include "XmlPrettyPrint.h"

std::string prettyXml(const std::string& xml) {
    std::string out;
    int depth = 0;
    size_t pos = 0;
    while (pos < xml.size()) {
        if (xml[pos] != '<') {
            const size_t next = xml.find('<', pos);
            std::string text = xml.substr(pos, next - pos);
            if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                out += std::string(2 * depth, ' ') + text + "\n";
            pos = next;
            continue;
        }
        const size_t end = xml.find('>', pos);
        if (end == std::string::npos) {
            out += xml.substr(pos) + "\n";
            break;
        }
        const std::string tag = xml.substr(pos, end - pos + 1);
        const bool closing = tag.size() > 1 && tag[1] == '/';
        const bool selfClosing = tag.size() > 1 && tag[tag.size() - 2] == '/';
        const bool declaration = tag.size() > 1 && (tag[1] == '?' || tag[1] == '!');
        if (closing && depth > 0) --depth;
        out += std::string(2 * depth, ' ') + tag + "\n";
        if (!closing && !selfClosing && !declaration) ++depth;
        pos = end + 1;
    }
    return out;
}
