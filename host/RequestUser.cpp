#include "RequestUser.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "XmlWellFormed.h"
#include "db/DbValue.h"
#include "db/bodies/SummaryXml.h"
#include "host/settings/HostTableAccess.h"

namespace {

// Element and attribute names of the request header and its user entity, as the message classes name
// them (a request's header field, its `user` object, and the user's `userId` and `userName`).
constexpr std::string_view kHeader = "header";
constexpr std::string_view kUser = "user";

// One piece of a well-formed text: character data, a start tag, an end tag, or anything else
// (declaration, processing instruction, comment, CDATA section).
struct Markup {
    enum Kind { kText, kStart, kEnd, kOther } kind;
    size_t begin;
    size_t end;  // one past its last character
    std::string_view name = {};
    bool selfClosing = false;
};

size_t past(const std::string& xml, size_t from, std::string_view terminator) {
    const size_t at = xml.find(terminator, from);
    return at == std::string::npos ? xml.size() : at + terminator.size();
}

// The piece starting at `pos`. The text is known to be well-formed and to carry no DTD, so this is all a
// reader has to tell apart.
Markup markupAt(const std::string& xml, size_t pos) {
    if (xml[pos] != '<') return {Markup::kText, pos, std::min(xml.find('<', pos), xml.size())};
    if (xml.compare(pos, 4, "<!--") == 0) return {Markup::kOther, pos, past(xml, pos + 4, "-->")};
    if (xml.compare(pos, 9, "<![CDATA[") == 0) return {Markup::kOther, pos, past(xml, pos + 9, "]]>")};
    if (xml.compare(pos, 2, "<?") == 0) return {Markup::kOther, pos, past(xml, pos + 2, "?>")};
    const bool closing = xml[pos + 1] == '/';
    const size_t nameBegin = pos + (closing ? 2 : 1);
    const size_t nameEnd = std::min(xml.find_first_of(" \t\r\n/>", nameBegin), xml.size());
    // An attribute value may hold '>' and '/': step over quoted text.
    size_t at = nameEnd;
    for (char quote = 0; at < xml.size(); ++at) {
        const char c = xml[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    const std::string_view name = std::string_view(xml).substr(nameBegin, nameEnd - nameBegin);
    return {closing ? Markup::kEnd : Markup::kStart, pos, std::min(at + 1, xml.size()), name,
            !closing && xml[at - 1] == '/'};
}

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

std::string userElement(const RequestUser& user) {
    const std::string id = std::to_string(user.id);
    if (user.name.empty()) return joined({"<", kUser, " userId=\"", id, "\"/>"});
    return joined(
        {"<", kUser, " userId=\"", id, "\" userName=\"", archdb::xmlAttributeText(user.name), "\"/>"});
}

struct Splice {
    size_t at;
    size_t length;  // of the text replaced
    std::string text;
};

}  // namespace

int lookUpRequestUser(uint32_t id, RequestUser& user, std::string& error) {
    user = RequestUser{id, {}};
    std::vector<archdb::DbRow> rows;
    const int rc =
        hostdb::query("SELECT name FROM secUser WHERE id = ?", {archdb::DbValue::integer(id)}, rows, error);
    user.known = rc == 0 && !rows.empty();
    if (user.known && !rows[0][0].isNull()) user.name = rows[0][0].asText();
    return rc;
}

bool writeRequestUser(std::string& xml, const RequestUser& user, std::string& error) {
    if (!isWellFormedXml(xml, error)) return false;
    const std::string ours = userElement(user);
    const std::string header = joined({"<", kHeader, ">", ours, "</", kHeader, ">"});

    std::vector<Splice> splices;
    Markup root{Markup::kOther, 0, 0};
    bool headerSeen = false;
    bool inHeader = false;
    size_t droppedUser = std::string::npos;  // where the user element being dropped starts
    int depth = 0;                           // elements open
    for (size_t pos = 0; pos < xml.size();) {
        const Markup m = markupAt(xml, pos);
        pos = m.end;
        if (m.kind == Markup::kStart) {
            if (depth == 0) {
                root = m;
            } else if (depth == 1 && m.name == kHeader) {
                // Whichever header element the reader keeps, it names our user and no other.
                if (m.selfClosing)
                    splices.push_back({m.end - 2, 2, joined({">", ours, "</", kHeader, ">"})});
                else
                    splices.push_back({m.end, 0, ours});
                headerSeen = true;
                inHeader = !m.selfClosing;
            } else if (depth == 2 && inHeader && m.name == kUser) {
                if (m.selfClosing)
                    splices.push_back({m.begin, m.end - m.begin, ""});
                else
                    droppedUser = m.begin;
            }
            if (!m.selfClosing) ++depth;
        } else if (m.kind == Markup::kEnd) {
            --depth;
            if (depth == 2 && droppedUser != std::string::npos) {
                splices.push_back({droppedUser, m.end - droppedUser, ""});
                droppedUser = std::string::npos;
            }
            if (depth == 1) inHeader = false;
        }
    }
    if (!headerSeen) {
        if (root.selfClosing)
            splices.push_back({root.end - 2, 2, joined({">", header, "</", root.name, ">"})});
        else
            splices.push_back({root.end, 0, header});
    }

    std::stable_sort(splices.begin(), splices.end(),
                     [](const Splice& a, const Splice& b) { return a.at < b.at; });
    std::string out;
    out.reserve(xml.size() + header.size());
    size_t copied = 0;
    for (const Splice& s : splices) {
        out.append(xml, copied, s.at - copied).append(s.text);
        copied = s.at + s.length;
    }
    out.append(xml, copied);
    xml = std::move(out);
    return true;
}
