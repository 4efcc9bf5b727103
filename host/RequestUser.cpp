#include "RequestUser.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "XmlWellFormed.h"
#include "db/DbValue.h"
#include "db/bodies/SummaryXml.h"
#include "host/settings/HostTableAccess.h"
#include "xml/XMLDecoder.h"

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
    size_t length;            // of the text replaced
    const std::string* text;  // one of the few texts a rewrite writes, each made once
};

// The texts a rewrite writes in.
struct UserTexts {
    std::string ours;          // the user element
    std::string header;        // a header holding it
    std::string closedHeader;  // what ends a self-closing header to hold it
    std::string nothing;
};

// What a walk through the text found of its root and its headers.
struct HeaderWalk {
    Markup root{Markup::kOther, 0, 0};
    size_t headers = 0;
};

// Hands `splice` the changes that write our user into every header of the text, in the order of the text,
// each once: the changes are made as they are found, never gathered (a text of many headers, or of many
// users in one, would need a record of each).
template <class SpliceVisit>
HeaderWalk walkHeaders(const std::string& xml, const UserTexts& texts, SpliceVisit&& splice) {
    HeaderWalk walk;
    bool inHeader = false;
    size_t droppedUser = std::string::npos;  // where the user element being dropped starts
    int depth = 0;                           // elements open
    for (size_t pos = 0; pos < xml.size();) {
        const Markup m = markupAt(xml, pos);
        pos = m.end;
        if (m.kind == Markup::kStart) {
            if (depth == 0) {
                walk.root = m;
            } else if (depth == 1 && m.name == kHeader) {
                // Whichever header element the reader keeps, it names our user and no other.
                if (m.selfClosing)
                    splice(Splice{m.end - 2, 2, &texts.closedHeader});
                else
                    splice(Splice{m.end, 0, &texts.ours});
                ++walk.headers;
                inHeader = !m.selfClosing;
            } else if (depth == 2 && inHeader && m.name == kUser) {
                if (m.selfClosing)
                    splice(Splice{m.begin, m.end - m.begin, &texts.nothing});
                else
                    droppedUser = m.begin;
            }
            if (!m.selfClosing) ++depth;
        } else if (m.kind == Markup::kEnd) {
            --depth;
            if (depth == 2 && droppedUser != std::string::npos) {
                splice(Splice{droppedUser, m.end - droppedUser, &texts.nothing});
                droppedUser = std::string::npos;
            }
            if (depth == 1) inHeader = false;
        }
    }
    return walk;
}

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

RequestUserResult writeRequestUser(std::string& xml, const RequestUser& user, size_t maxBytes, size_t& length,
                                   std::string& error) {
    if (!isWellFormedXml(xml, error)) return RequestUserResult::kNotWellFormed;
    // The library refuses a value past its bound unread; the name is one, written once per header.
    if (const size_t nameBytes = archdb::xmlAttributeText(user.name).size();
        nameBytes > XMLDecoder::kMaxRequestValueBytes) {
        error = "the value of attribute userName of <user> has " + std::to_string(nameBytes) +
                " bytes, more than the " + std::to_string(XMLDecoder::kMaxRequestValueBytes) +
                " bytes a value may have";
        return RequestUserResult::kValueTooLong;
    }
    UserTexts texts;
    texts.ours = userElement(user);
    texts.header = joined({"<", kHeader, ">", texts.ours, "</", kHeader, ">"});
    texts.closedHeader = joined({">", texts.ours, "</", kHeader, ">"});

    // Measured before it is made: a text of many headers would grow by the user's name in each.
    length = xml.size();
    const HeaderWalk walk =
        walkHeaders(xml, texts, [&length](const Splice& s) { length += s.text->size() - s.length; });
    // A text without a header gets one, its only change.
    const std::string rootWithHeader = walk.headers > 0 || !walk.root.selfClosing
                                           ? ""
                                           : joined({">", texts.header, "</", walk.root.name, ">"});
    const Splice headerAdded = walk.root.selfClosing ? Splice{walk.root.end - 2, 2, &rootWithHeader}
                                                     : Splice{walk.root.end, 0, &texts.header};
    if (walk.headers == 0) length += headerAdded.text->size() - headerAdded.length;
    if (length > maxBytes) return RequestUserResult::kTooLong;
    // Written into many headers, the user would make a text many times the file's size, and the library
    // takes a few times what it reads: a text may grow by one header's user and by its own size, no more.
    if (length > 2 * xml.size() + texts.header.size()) {
        error = std::to_string(length) + " bytes once the user is written into its " +
                std::to_string(walk.headers) + " headers, more than twice its own " +
                std::to_string(xml.size());
        return RequestUserResult::kGrowsTooMuch;
    }

    std::string out;
    out.reserve(length);
    size_t copied = 0;
    const auto write = [&](const Splice& s) {
        out.append(xml, copied, s.at - copied).append(*s.text);
        copied = s.at + s.length;
    };
    if (walk.headers > 0)
        walkHeaders(xml, texts, write);
    else
        write(headerAdded);
    out.append(xml, copied);
    xml = std::move(out);
    return RequestUserResult::kWritten;
}
