#include <gtest/gtest.h>

#include <string>

#include "FieldFiller.h"
#include "TestMessages.h"
#include "XJMessagePrinter.h"
#include "xml/XJResult.h"

namespace {

struct BadText {
    const char* name;
    std::string xml;
    int code;
    std::string says;  // a part of the error message
};

void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }

class XJUnserializeError : public ::testing::TestWithParam<BadText> {};

// The target holds a full message before the failed parse and must hold exactly that afterwards.
TEST_P(XJUnserializeError, FailsWithCodeAndMessageAndLeavesTheMessageAlone) {
    XJTest::Tree tree;
    FieldFiller().fill(tree);
    const XJTest::Tree before = tree;
    std::string err;
    EXPECT_EQ(tree.unserialize(GetParam().xml, &err), GetParam().code);
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    EXPECT_EQ(tree, before);
}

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
};

INSTANTIATE_TEST_SUITE_P(BadTexts, XJUnserializeError, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.name); });

class XJSerializeError : public ::testing::TestWithParam<std::string> {};

// A text that XML cannot carry must fail the write rather than produce text that does not parse back.
TEST_P(XJSerializeError, FailsAndLeavesTheOutputAlone) {
    XJTest::Tree tree;
    tree.title.set("fine");
    tree.branches.add().leaves.add().label.set("ok " + GetParam() + " end");
    std::string out = "previous";
    std::string err;
    EXPECT_EQ(tree.serialize(out, false, &err), xj::kUnwritableText);
    EXPECT_EQ(out, "previous");
    EXPECT_NE(err.find("text field label of <Leaf>"), std::string::npos) << err;
    EXPECT_NE(err.find("at offset 3"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(UnwritableTexts, XJSerializeError,
                         ::testing::Values(std::string("\x01"), std::string(1, '\0'), std::string("\x1F"),
                                           std::string("\xC3"),              // cut short
                                           std::string("\xC3\x28"),          // bad continuation
                                           std::string("\xC0\xAF"),          // overlong
                                           std::string("\xE0\x80\xAF"),      // overlong
                                           std::string("\xED\xA0\x80"),      // surrogate
                                           std::string("\xF4\x90\x80\x80"),  // beyond U+10FFFF
                                           std::string("\xEF\xBF\xBE"),      // U+FFFE
                                           std::string("\x80"), std::string("\xFF")));

}  // namespace
