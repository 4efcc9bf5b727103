#include "core/util/XmlSecrets.h"

#include <algorithm>
#include <cctype>

namespace {

bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':' || u >= 0x80;
}

bool namesASecret(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("password") != std::string::npos;
}

}  // namespace

std::string maskXmlSecrets(const std::string& xml) {
    std::string out;
    out.reserve(xml.size());
    size_t i = 0;
    while (i < xml.size()) {
        // An attribute value: a name, blanks, '=', blanks, then a quoted value.
        if (xml[i] != '=') {
            out += xml[i++];
            continue;
        }
        size_t nameEnd = out.size();
        while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(out[nameEnd - 1]))) --nameEnd;
        size_t nameStart = nameEnd;
        while (nameStart > 0 && isNameChar(out[nameStart - 1])) --nameStart;
        out += xml[i++];
        size_t q = i;
        while (q < xml.size() && std::isspace(static_cast<unsigned char>(xml[q]))) ++q;
        if (q >= xml.size() || (xml[q] != '"' && xml[q] != '\'') ||
            !namesASecret(out.substr(nameStart, nameEnd - nameStart)))
            continue;
        const size_t close = xml.find(xml[q], q + 1);
        out.append(xml, i, q + 1 - i);
        out += "****";
        if (close == std::string::npos) return out;  // an unterminated value is hidden to the end
        out += xml[q];
        i = close + 1;
    }
    return out;
}
