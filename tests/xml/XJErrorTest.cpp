/*
 * Checks how a message reacts to text it cannot read and to text that XML cannot carry. A table of
 * bad inputs drives one parameterised test. Each input is parsed into a fully filled tree, and the
 * test expects the row's result code, an error text containing the row's fragment, and a tree
 * equal to the copy taken before the call. A second parameterised test writes awkward byte
 * sequences into a nested label, serialises, reads the text back, and compares the label with the
 * expected replacement form.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "FieldFiller.h"
#include "TestMessages.h"
#include "XJMessagePrinter.h"
#include "xml/XJResult.h"

namespace {

// One row of the bad-input table: a case name that becomes the test's suffix, the input text, the
// exact result code, and a fragment the error message must contain.
struct BadText {
    const char* name;
    std::string xml;
    int code;
    std::string says;  // a part of the error message
};

// gtest calls this to print a parameter, so a failure shows the case name rather than the whole
// struct with its raw XML bytes.
void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }

class XJUnserializeError : public ::testing::TestWithParam<BadText> {};

// The target holds a full message before the failed parse and must hold exactly that afterwards.
TEST_P(XJUnserializeError, FailsWithCodeAndMessageAndLeavesTheMessageAlone) {
    XJTest::Tree tree;
    // Filling every field first means a parse that wrote even one field before failing would show
    // up as a difference from `before`.
    FieldFiller().fill(tree);
    const XJTest::Tree before = tree;
    std::string err;
    // The code must match exactly, while the message is only checked for containing `says`, so
    // wording around the fragment may change.
    EXPECT_EQ(tree.unserialize(GetParam().xml, &err), GetParam().code);
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    // A failed parse must be all-or-nothing: the tree still compares equal to the copy taken
    // before the call.
    EXPECT_EQ(tree, before);
}

// The text with a byte-order mark, in UTF-16 little-endian.
std::string utf16le(std::string_view ascii) {
    // Only ASCII input is converted correctly, since each byte is widened as it stands.
    std::string out = "\xFF\xFE";
    // Each byte followed by a zero byte is its little-endian 16-bit unit: "ab" becomes six bytes,
    // FF FE 'a' 0 'b' 0.
    for (char c : ascii) out += {c, '\0'};
    return out;
}

// The three range rows expect the range message. LongAndNotANumber is just as long but ends in a
// letter, and it is reported as not an integer, so a trailing non-digit wins over overflow. Every
// row with a DOCTYPE is refused with a message naming DTD, whether it declares internal entities,
// an external entity or an external DTD, so none of those entities is ever expanded.
const BadText kBadTexts[] = {
    {"Empty", "", xj::kMalformedXml, "malformed XML"},
    {"NotXml", "errorCode=1", xj::kMalformedXml, "malformed XML at line 1"},
    {"Unclosed", "<Tree id=\"1\"><branches name=\"a\">", xj::kMalformedXml, "malformed XML"},
    {"CrossedTags", "<Tree><trunk></Tree></trunk>", xj::kMalformedXml, "malformed XML"},
    {"TwoRoots", "<Tree/><Tree/>", xj::kMalformedXml, "malformed XML"},
    {"DuplicateAttribute", "<Tree id=\"1\" id=\"2\"/>", xj::kMalformedXml, "malformed XML"},
    {"BareAmpersand", "<Tree title=\"a & b\"/>", xj::kMalformedXml, "malformed XML"},
    {"InvalidUtf8", "<Tree title=\"\xC3\x28\"/>", xj::kMalformedXml, "malformed XML"},
    {"WrongRoot", "<Branch name=\"a\"/>", xj::kWrongRoot, "root element <Branch> is not <Tree>"},
    {"NotAnInteger", "<Tree id=\"12x\"/>", xj::kBadValue, "attribute id=\"12x\" of <Tree> is not an integer"},
    {"EmptyInteger", "<Tree id=\"\"/>", xj::kBadValue, "is not an integer"},
    {"SpacedInteger", "<Tree id=\" 5\"/>", xj::kBadValue, "is not an integer"},
    {"SignOnly", "<Tree id=\"-\"/>", xj::kBadValue, "is not an integer"},
    {"HexInteger", "<Tree id=\"0x10\"/>", xj::kBadValue, "is not an integer"},
    {"Beyond64Bits", "<Tree id=\"99999999999999999999\"/>", xj::kBadValue, "beyond the signed 64-bit range"},
    {"OneAboveMax", "<Tree id=\"9223372036854775808\"/>", xj::kBadValue, "beyond the signed 64-bit range"},
    {"OneBelowMin", "<Tree id=\"-9223372036854775809\"/>", xj::kBadValue, "beyond the signed 64-bit range"},
    {"LongAndNotANumber", "<Tree id=\"99999999999999999999x\"/>", xj::kBadValue, "is not an integer"},
    {"NotABool", "<Tree enabled=\"yes\"/>", xj::kBadValue, "attribute enabled=\"yes\" of <Tree> is not true"},
    {"BadValueAfterGoodItems",
     "<Tree id=\"1\"><branches name=\"a\"/><branches><leaves number=\"1\"/><leaves "
     "number=\"2.5\"/></branches></Tree>",
     xj::kBadValue, "attribute number=\"2.5\" of <leaves> is not an integer (line 1, column 86)"},
    {"EntityExpansion",
     "<!DOCTYPE Tree [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
     "<Tree title=\"&b;\"/>",
     xj::kMalformedXml, "DTD"},
    {"ExternalEntity", "<!DOCTYPE Tree [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><Tree title=\"&x;\"/>",
     xj::kMalformedXml, "DTD"},
    {"ExternalDtd", "<!DOCTYPE Tree SYSTEM \"file:///etc/hostname\"><Tree/>", xj::kMalformedXml, "DTD"},
    // XML 1.1 carries control characters that a message could not give back.
    {"Xml11", "<?xml version=\"1.1\"?><Tree title=\"&#1;\"/>", xj::kMalformedXml,
     "XML version 1.1 is not accepted in a message"},
    {"Xml11InUtf16", utf16le("<?xml version='1.1'?><Tree/>"), xj::kMalformedXml, "XML version 1.1"},
};

// ValuesIn makes one test per row, and the lambda names each test after its `name`, so names must
// be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BadTexts, XJUnserializeError, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// One case for writing unwritable text: the bytes placed in a label, and what reading back must
// yield.
struct UnwritableText {
    std::string text;
    std::string written;  // what the reader gets back in its place
};

// Goes through gtest's printer, which escapes the bytes, since most cases are not printable text.
void PrintTo(const UnwritableText& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class XJUnwritableText : public ::testing::TestWithParam<UnwritableText> {};

const std::string kReplacement = "\xEF\xBF\xBD";

// What XML cannot carry must not cost the message: it is written as U+FFFD, one for each maximal
// ill-formed part, the rest of the text and of the message as they are.
TEST_P(XJUnwritableText, IsWrittenAsReplacementAndTheMessageReadsBack) {
    XJTest::Tree tree;
    // A title set beside the bad label checks that the bad bytes do not spoil other fields.
    tree.title.set("fine");
    // The bytes sit between "ok " and " end" in a leaf two levels down, so the text around them
    // must also survive.
    tree.branches.add().leaves.add().label.set("ok " + GetParam().text + " end");
    // Non-empty on purpose: if serialize appended to it, the read below would fail on the leading
    // text.
    std::string out = "previous";
    // Writing must still succeed with unwritable bytes; they are replaced as they are written.
    ASSERT_EQ(tree.serialize(out), 0);
    XJTest::Tree back;
    std::string err;
    // On failure, both the reason and the written text are shown, to reveal what the writer
    // produced.
    ASSERT_EQ(back.unserialize(out, &err), 0) << err << "\n" << out;
    EXPECT_EQ(back.title.get(), "fine");
    ASSERT_EQ(back.branches.get().size(), 1u);
    // at(0) rather than [0], so a missing leaf fails the test instead of reading out of range.
    EXPECT_EQ(back.branches.get()[0].leaves.get().at(0).label.get(), "ok " + GetParam().written + " end");
}

// Per the expected values: a lone control byte, NUL included, becomes one U+FFFD, while the 0x7F
// after one is kept. A cut-short sequence gives one replacement even when it is two bytes long.
// Overlong, surrogate and out-of-range sequences give one replacement per byte. In the last case
// the complete four-byte sequence is kept, and only the truncated one after it is replaced.
INSTANTIATE_TEST_SUITE_P(
    Texts, XJUnwritableText,
    ::testing::Values(
        UnwritableText{"\x01", kReplacement}, UnwritableText{std::string(1, '\0'), kReplacement},
        UnwritableText{"\x1F\x7F", kReplacement + "\x7F"}, UnwritableText{"\xC3", kReplacement},  // cut short
        UnwritableText{"\xE2\x82", kReplacement},                 // cut short, one part
        UnwritableText{"\xC3\x28", kReplacement + "("},           // bad continuation
        UnwritableText{"\xC0\xAF", kReplacement + kReplacement},  // overlong
        UnwritableText{"\xE0\x80\xAF", kReplacement + kReplacement + kReplacement},
        UnwritableText{"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},  // surrogate
        UnwritableText{"\xF4\x90\x80\x80",                                           // beyond U+10FFFF
                       kReplacement + kReplacement + kReplacement + kReplacement},
        UnwritableText{"\xEF\xBF\xBE", kReplacement},  // U+FFFE, well-formed but not XML
        UnwritableText{"\xFF\xFE", kReplacement + kReplacement}, UnwritableText{"\x80", kReplacement},
        UnwritableText{"a\xF0\x9F\x98\x80\xF0\x9F\x98", "a\xF0\x9F\x98\x80" + kReplacement}));

}  // namespace
