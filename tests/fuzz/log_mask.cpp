// The log mask of XML texts. Documents are built from the input with secrets at known places (passwords,
// user names of credentials, secret element texts), among lookalike names, values that hold quotes and
// `password="`, references, comments and CDATA, and sometimes bytes that break the document. Everything
// inside a secret element is a secret too: the texts, CDATA and attribute values of the elements it holds.
// No secret may survive in the masked text; a document that is well-formed is shown whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzFault.h"
#include "core/util/XmlSecrets.h"

namespace {

struct Name {
    const char* text;
    bool secret;      // its value, as attribute or element text, is a secret
    bool credential;  // an element whose user name is a secret
};

const Name kNames[] = {
    {"password", true, false},       {"newMediaPassword", true, false}, {"oldMediaPassword", true, false},
    {"PASSWORD", true, false},       {"passphrase", true, false},       {"clientSecret", true, false},
    {"userNameSuffix", true, false}, {"accessPath", false, true},       {"credentials", false, true},
    {"userName", false, false},      {"description", false, false},     {"storagePolicyName", false, false},
    {"passwordless", true, false},   {"storage", false, false},         {"path", false, false},
    {"pass", false, false},
};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

// Free text never holds a capital letter, so it cannot spell a secret by chance.
const char* const kPieces[] = {"a", "see ", "password=\"", "password='", "\"",  "'",  "=",  "<",        ">",
                               "&", " ",    "userName=\"", "/>",         "]]>", "\t", "\n", "\xc3\xa9", "0",
                               "x"};

class Builder {
  public:
    explicit Builder(FuzzedDataProvider& input) : in_(input) {}

    std::string build() {
        out_ = "<Req";
        attributes(false);
        out_ += '>';
        int depth = 0;
        std::vector<const Name*> open;
        std::vector<bool> credentials{false};
        std::vector<bool> hidden{false};  // the open element is secret or stands inside a secret one
        while (in_.remaining_bytes() > 0 && out_.size() < 4096) {
            switch (in_.ConsumeIntegralInRange<int>(0, 7)) {
                case 0:
                case 1: {
                    const Name& name = kNames[in_.ConsumeIntegralInRange<std::size_t>(0, kNameCount - 1)];
                    out_ += '<';
                    out_ += name.text;
                    const bool within = hidden.back();
                    const bool credential = attributes(name.credential, within);
                    out_ += '>';
                    open.push_back(&name);
                    credentials.push_back(credential);
                    ++depth;
                    // The text of a secret element, of a credential's user name element, or of any
                    // element inside a secret one.
                    const bool secretText = within || name.secret ||
                                            (credentials[credentials.size() - 2] &&
                                             std::string(name.text) == "userName");
                    hidden.push_back(secretText);
                    if (secretText && in_.ConsumeBool()) out_ += secret();
                    break;
                }
                case 2:
                    if (depth > 0) {
                        out_ += "</";
                        out_ += open.back()->text;
                        out_ += '>';
                        open.pop_back();
                        credentials.pop_back();
                        hidden.pop_back();
                        --depth;
                    }
                    break;
                case 3:
                    out_ += hidden.back() ? secret() : escaped(freeText());
                    break;
                case 4:
                    out_ += "<!--" + freeText(true) + "-->";
                    break;
                case 5:
                    if (hidden.back()) {
                        out_ += "<![CDATA[" + secret() + "]]>";
                    } else {
                        std::string text = freeText();
                        for (std::size_t at; (at = text.find("]]>")) != std::string::npos;) text.erase(at, 3);
                        out_ += "<![CDATA[" + text + "]]>";
                    }
                    break;
                case 6:
                    // Raw bytes: the document may no longer be well-formed.
                    out_ += freeText();
                    broken_ = true;
                    break;
                default:
                    out_ += "<empty/>";
                    break;
            }
        }
        for (; depth > 0; --depth, open.pop_back()) {
            out_ += "</";
            out_ += open.back()->text;
            out_ += '>';
        }
        out_ += "</Req>";
        return out_;
    }

    bool broken() const { return broken_; }
    const std::vector<std::string>& secrets() const { return secrets_; }

  private:
    // Writes some attributes; true when the element is a credential (by its name or a secret attribute).
    // Inside a secret element every value is a secret.
    bool attributes(bool credential, bool within = false) {
        std::set<std::string> used;
        std::vector<std::string> pending;
        bool hasSecret = false;
        const int count = in_.ConsumeIntegralInRange<int>(0, 4);
        struct Attr {
            const Name* name;
            bool quoteSingle;
            std::string value;
            bool isUserName;
        };
        std::vector<Attr> attrs;
        for (int i = 0; i < count; ++i) {
            const Name& name = kNames[in_.ConsumeIntegralInRange<std::size_t>(0, kNameCount - 1)];
            if (!used.insert(name.text).second) continue;
            hasSecret = hasSecret || name.secret;
            attrs.push_back({&name, in_.ConsumeBool(), std::string(), std::string(name.text) == "userName"});
        }
        const bool isCredential = credential || hasSecret;
        for (Attr& attr : attrs) {
            const bool secretValue = within || attr.name->secret || (isCredential && attr.isUserName);
            std::string value = secretValue ? secret() : escaped(freeText(), attr.quoteSingle ? '\'' : '"');
            const char quote = attr.quoteSingle ? '\'' : '"';
            out_ += ' ';
            out_ += attr.name->text;
            out_ += in_.ConsumeBool() ? "=" : " = ";
            out_ += quote;
            out_ += value;
            out_ += quote;
        }
        return isCredential;
    }

    // A secret: a distinct capital word, sometimes with its first letter as a character reference.
    std::string secret() {
        const std::string word = "SECRETVALUE" + std::to_string(secrets_.size()) + "X";
        secrets_.push_back(word);
        return in_.ConsumeBool() ? word : "&#x53;" + word.substr(1);
    }

    std::string freeText(bool forComment = false) {
        std::string text;
        const int count = in_.ConsumeIntegralInRange<int>(0, 6);
        for (int i = 0; i < count; ++i) {
            text +=
                kPieces[in_.ConsumeIntegralInRange<std::size_t>(0, sizeof kPieces / sizeof kPieces[0] - 1)];
        }
        if (forComment)
            for (std::size_t at; (at = text.find("--")) != std::string::npos;) text.erase(at, 1);
        if (forComment && !text.empty() && text.back() == '-') text.pop_back();
        return text;
    }

    // Free text made safe for where it stands; the quote not used around a value may stay.
    static std::string escaped(const std::string& text, char quote = 0) {
        std::string out;
        for (const char c : text) {
            if (c == '<')
                out += "&lt;";
            else if (c == '&')
                out += "&amp;";
            else if (c == '>')
                out += "&gt;";
            else if (c == quote)
                out += quote == '"' ? "&quot;" : "&apos;";
            else
                out += c;
        }
        return out;
    }

    FuzzedDataProvider& in_;
    std::string out_;
    std::vector<std::string> secrets_;
    bool broken_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Builder builder(input);
    const std::string xml = builder.build();
    const std::string masked = maskXmlSecrets(xml);
    for (const std::string& word : builder.secrets()) {
        // The word without its first letter: a reference written through would still show it.
        if (masked.find(word.substr(1)) != std::string::npos)
            fuzzFault("a secret survived the mask", "input: " + xml + "\nmasked: " + masked);
    }
    if (!builder.broken() && masked.find(" bytes of input, not shown") != std::string::npos)
        fuzzFault("a well-formed document was not shown whole", "input: " + xml + "\nmasked: " + masked);
    return 0;
}
