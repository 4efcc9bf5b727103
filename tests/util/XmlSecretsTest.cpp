// The log mask of XML texts: what a log line may show of a request, read through the XML parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/XmlSecrets.h"

namespace {

// One input to maskXmlSecrets, named by what in failure output. Both lists are checked as
// substrings, so a hidden entry such as "password" rules out the attribute name as well as its
// value.
struct MaskCase {
    const char* what;
    std::string xml;
    std::vector<std::string> hidden;  // must not be in the masked text
    std::vector<std::string> shown;   // must be in it
};

// Builds the oversize inputs below; a times of 0 or less gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Masks each case once and checks all of its strings with EXPECT, so one failing string does not
// stop the rest; every message carries the case name and the whole masked text.
void expectMasked(const std::vector<MaskCase>& cases) {
    for (const MaskCase& c : cases) {
        const std::string masked = maskXmlSecrets(c.xml);
        for (const std::string& hidden : c.hidden)
            EXPECT_EQ(masked.find(hidden), std::string::npos) << c.what << ": " << masked;
        for (const std::string& shown : c.shown)
            EXPECT_NE(masked.find(shown), std::string::npos) << c.what << ": " << masked;
    }
}

TEST(XmlSecrets, SecretsAreHiddenWhereverTheyStandAndTheRestIsShown) {
    // The output is written anew from the parse: values appear in double quotes, an inner quote as
    // &quot;, and each secret as *****. The first case shows that a secret-looking text inside
    // another value leaves that value shown and still masks the real secret. Names match in any
    // case. A user name is hidden on an access path, in credentials and beside a password, but
    // shown on the client element. A secret given as references is hidden along with its
    // references.
    const std::vector<MaskCase> cases = {
        {"a value that holds password=\" does not move the mask",
         "<UpdateStoragePolicyReq description='see password=\"' newMediaPassword=\"PWtrick1234\"/>",
         {"PWtrick1234"},
         {"description=\"see password=&quot;\"", "newMediaPassword=\"*****\""}},
        {"a name in any case, either quote, blanks around the equals sign",
         "<r OldMediaPASSWORD = 'a\"b' passphrase=\"pp\" clientSecret=\"cs\" name=\"kept\"/>",
         {"a\"b", "a&quot;b", "\"pp\"", "\"cs\""},
         {"name=\"kept\""}},
        {"the user name of an access path, with or without its password",
         "<r><accessPath path=\"/ddb\" userName=\"svcuser\"/><accessPath userName=\"svc2\" password=\"p\"/>"
         "<client userName=\"visible\"/></r>",
         {"svcuser", "svc2", "password=\"p\""},
         {"path=\"/ddb\"", "userName=\"visible\"", "userName=\"*****\""}},
        {"a storage entry's credentials and user name suffix",
         "<r><storage mountPath=\"//filer/s\" userNameSuffix=\"@corp\"><credentials userName=\"backup\" "
         "password=\"Secr3t\"/></storage></r>",
         {"@corp", "backup", "Secr3t"},
         {"mountPath=\"//filer/s\""}},
        {"an element holding a secret as text, also as CDATA or in pieces",
         "<r><password>inner&amp;secret</password><passphrase><![CDATA[cdpass]]></passphrase><key>kept</"
         "key><newPassword>a<![CDATA[b]]>"
         "c</newPassword><credentials><userName>elemuser</userName></credentials></r>",
         {"inner", "cdpass", "elemuser", ">a", "c</newPassword>"},
         {"<password>*****</password>", "<passphrase>*****</passphrase>", "<key>kept</key>"}},
        {"a reference spelling a secret is hidden as its value",
         "<r password=\"&#x50;W&#x31;\" note=\"&lt;a&gt;\"/>",
         {"PW1", "&#x50;"},
         {"note=\"&lt;a&gt;\""}},
        {"an empty secret stays empty; the user name beside it is hidden",
         "<r password=\"\" userName=\"u\"/>",
         {"\"u\""},
         {"password=\"\"", "userName=\"*****\""}},
    };
    expectMasked(cases);
}

// A secret element hides all it holds: the texts, CDATA and attributes of the elements inside it, at any
// depth, also in the part shown before a parse error; the names of the elements inside may show.
TEST(XmlSecrets, ASecretElementHidesAllItHolds) {
    // Element text, CDATA and text in pieces each come out as one *****, while the names of the
    // inner elements stay. The last two cases look for "ECRETVALUE", a part shared by the plain
    // values and by those opening with a character reference. The last case checks only for the
    // parse-error note, not how much is shown before it.
    const std::vector<MaskCase> cases = {
        {"the text of an element inside a password",
         "<r><password><inner>PWin1</inner></password></r>",
         {"PWin1"},
         {"<password><inner>*****</inner></password>"}},
        {"an attribute of an element inside a password",
         "<r><password><inner note=\"PWin2\"/></password></r>",
         {"PWin2"},
         {"<inner note=\"*****\">"}},
        {"CDATA two levels down",
         "<r><newMediaPassword><y><z><![CDATA[PWin3]]></z></y></newMediaPassword></r>",
         {"PWin3"},
         {"<newMediaPassword><y><z>*****</z></y></newMediaPassword>"}},
        {"a secret element's own plain attribute",
         "<r><passphrase hint=\"PWin4\">x</passphrase></r>",
         {"PWin4"},
         {"<passphrase hint=\"*****\">*****</passphrase>"}},
        {"what follows the secret element shows again",
         "<r><password><a>PWin5</a></password><b>kept</b></r>",
         {"PWin5"},
         {"<b>kept</b>"}},
        {"found by fuzzing: raw text and CDATA under nested secrets, then a parse error",
         "<Req storagePolicyName=''><password><newMediaPassword><x>><![CDATA[SECRETVALUE0X]]><![CDATA["
         "SECRETVALUE1X]]><password PASSWORD = "
         "\"&#x53;ECRETVALUE2X\"></password></newMediaPassword></password></"
         "Req>",
         {"ECRETVALUE"},
         {"<Req storagePolicyName=\"\">"}},
        {"found by fuzzing: a parse error inside an inner element of a secret",
         "<Req password = \"SECRETVALUE0X\"><password><oldMediaPassword password = \"&#x53;ECRETVALUE1X\">"
         "<newMediaPassword><password>0<a>/>=<![CDATA[SECRETVALUE2X]]></password><empty/></"
         "newMediaPassword></"
         "oldMediaPassword></password></Req>",
         {"ECRETVALUE"},
         {"bytes of input, not shown as they stand"}},
    };
    expectMasked(cases);
}

TEST(XmlSecrets, TextThatDoesNotParseIsShownOnlyAsFarAsItParsed) {
    // After a parse error the output is what was read before the error, masked, followed by a note
    // giving the input's byte count and the reason, such as the line of a broken end tag. With no
    // XML at all, only the note remains. A text with a DTD is withheld whole.
    const std::vector<MaskCase> cases = {
        {"a quote left open",
         "<r name=\"a\"><s password=\"PWopen1 newMediaPassword=\"PWopen2\"/></r>",
         {"PWopen1", "PWopen2"},
         {"<r name=\"a\">", "bytes of input, not shown as they stand"}},
        {"no XML at all", "password=PWraw9 userName=u", {"PWraw9"}, {"bytes of input, not shown"}},
        {"a DTD could declare what the names do not show",
         "<!DOCTYPE r [<!ENTITY e \"PWdtd\">]><r note=\"&e;\"/>",
         {"PWdtd"},
         {"it declares a DTD"}},
        {"a broken end after a secret",
         "<r password=\"PWend\"><a></b></r>",
         {"PWend"},
         {"password=\"*****\"", "not well-formed XML at line 1"}},

        // Not read at all: the parser would take many times the text's size. A refused message's text is
        // logged so.
        {"elements nested deeper than a message may be",
         "<r password=\"PWdeep\">" + repeated("<x>", 257) + repeated("</x>", 257) + "</r>",
         {"PWdeep", "password"},
         {"bytes of input, not shown as they stand: the element <x> is nested 257 levels deep"}},
        {"an element of more attributes than a message may have",
         "<r password=\"PWmany\"" + repeated(" a=\"\"", 1024) + "/>",
         {"PWmany", "password"},
         {"not shown as they stand: the element <r> has more than the 1024 attributes"}},
    };
    // The two oversize cases are withheld whole, attribute names included, and the note names the
    // limit: 257 nested <x> elements, or 1025 attributes on <r> counting the password.
    expectMasked(cases);
}

}  // namespace
