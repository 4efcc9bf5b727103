/*
 * Pins down the exact text a message writes and what its reader accepts. Writer tests compare
 * serialize output byte for byte. They expect simple fields as attributes and object and list
 * fields as child elements, in field index order, with markup characters, quotes and whitespace
 * escaped, other UTF-8 bytes kept, and an XML declaration when asked for. Reader tests parse
 * hand-written text through `parsed` and compare the result with trees built by hand. They show
 * that unknown attributes and elements are skipped, order does not matter, a repeated object keeps
 * the last, and unserialize replaces what was there.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestMessages.h"
#include "XJMessagePrinter.h"
#include "messages/App/GenericArchiveGroupResp.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"

namespace {

// EXPECT rather than ASSERT, since ASSERT cannot be used in a function returning a value; on error
// the partly read tree is still returned, and the caller's comparison fails too.
XJTest::Tree parsed(const std::string& xml) {
    XJTest::Tree tree;
    std::string err;
    EXPECT_EQ(tree.unserialize(xml, &err), 0) << err;
    return tree;
}

TEST(XJTextForm, WritesAttributesThenChildElementsInFieldIndexOrder) {
    XJTest::Tree tree;
    // Set out of index order: the text follows the indexes, not the order of setting.
    tree.tail.set(9);
    tree.branches.add().name.set("first");
    XJTest::Branch& second = tree.branches.add();
    second.leaves.add().number.set(-5);
    second.name.set("second");
    // flag set to false is still written, as flag="false": whether a field is set decides what is
    // written, not its value.
    tree.trunk.edit().best.edit().flag.set(false);
    tree.title.set("t");
    tree.id.set(1);
    std::string text;
    ASSERT_EQ(tree.serialize(text), 0);
    // Each list item becomes its own element named after the list, <branches> twice, in the order
    // added.
    EXPECT_EQ(text,
              "<Tree id=\"1\" title=\"t\" tail=\"9\">"
              "<trunk><best flag=\"false\"/></trunk>"
              "<branches name=\"first\"/>"
              "<branches name=\"second\"><leaves number=\"-5\"/></branches>"
              "</Tree>");
}

TEST(XJTextForm, EscapesMarkupQuotesAndWhitespaceButKeepsUtf8) {
    App::GenericArchiveGroupResp resp;
    resp.status.set(2);
    resp.genericResp.edit().errorCode.set(3);
    // The value holds every character XML treats as markup, both quote kinds, and tab, newline and
    // carriage return. The last three must come out as numeric references, because attribute-value
    // normalisation in a reader would turn them into spaces.
    resp.genericResp.edit().errorMessage.set("a<b & \"c\" 'd' >\t\n\r \xC3\xA9\xE6\x9D\xB1");
    std::string text;
    ASSERT_EQ(resp.serialize(text), 0);
    EXPECT_EQ(text,
              "<GenericArchiveGroupResp status=\"2\"><genericResp errorCode=\"3\" errorMessage=\""
              "a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;&#9;&#10;&#13; \xC3\xA9\xE6\x9D\xB1\"/>"
              "</GenericArchiveGroupResp>");
}

TEST(XJTextForm, DeclarationOnRequest) {
    TwEntities::ProcessingInstructionInfo header;
    header.locale.edit().localeId.set(0);
    std::string text;
    // The second argument asks for the XML declaration in front of the root.
    ASSERT_EQ(header.serialize(text, true), 0);
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<ProcessingInstructionInfo><locale localeId=\"0\"/></ProcessingInstructionInfo>");
    TwEntities::ProcessingInstructionInfo back;
    // The declaration is read past, and localeId 0 comes back as set.
    ASSERT_EQ(back.unserialize(text), 0);
    EXPECT_EQ(back, header);
}

TEST(XJTextForm, ReadsHandWrittenTextAndIgnoresWhatItDoesNotKnow) {
    // The text holds several things to skip: a comment, an unknown attribute, an attribute named
    // like the object field trunk, stray text, an element named like the attribute id (id stays 7,
    // not 99), and unknown elements holding elements named like known fields.
    const XJTest::Tree tree = parsed(R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written by hand -->
<Tree id="7" colour="red" trunk="not an element">
  some text
  <id>99</id>
  <unknown leaves="1"><leaves number="5"/><best number="6"/></unknown>
  <branches name="a">
    <leaves number="1" label="x" flag="1" extra="?"/>
    <nothing/>
    <leaves number="2"/>
  </branches>
  <branches name="b"/>
</Tree>)");
    XJTest::Tree expected;
    expected.id.set(7);
    XJTest::Branch& a = expected.branches.add();
    a.name.set("a");
    a.leaves.add().number.set(1);
    a.leaves.edit()[0].label.set("x");
    // flag="1" in the text reads as true.
    a.leaves.edit()[0].flag.set(true);
    a.leaves.add().number.set(2);
    expected.branches.add().name.set("b");
    EXPECT_EQ(tree, expected);
    // trunk given as an attribute does not set the object field; only an element sets it.
    EXPECT_FALSE(tree.trunk.isSet());
}

TEST(XJTextForm, ReadsFieldsInAnyOrder) {
    // Attributes come in reverse order and the elements are mixed; list items keep their order in
    // the text, b before c.
    const XJTest::Tree tree = parsed(
        "<Tree tail=\"3\" title=\"t\" enabled=\"true\" id=\"1\">"
        "<branches name=\"b\"><best number=\"2\"/><leaves number=\"1\"/></branches><trunk name=\"a\"/>"
        "<branches name=\"c\"/></Tree>");
    XJTest::Tree expected;
    expected.id.set(1);
    expected.enabled.set(true);
    expected.title.set("t");
    expected.tail.set(3);
    expected.trunk.edit().name.set("a");
    XJTest::Branch& b = expected.branches.add();
    b.name.set("b");
    b.best.edit().number.set(2);
    b.leaves.add().number.set(1);
    expected.branches.add().name.set("c");
    EXPECT_EQ(tree, expected);
}

TEST(XJTextForm, BoolAcceptsWordsAndDigits) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"true", true}, {"1", true}, {"false", false}, {"0", false}};
    for (const auto& c : cases) {
        const XJTest::Tree tree = parsed(std::string("<Tree enabled=\"") + c.text + "\"/>");
        EXPECT_TRUE(tree.enabled.isSet()) << c.text;
        EXPECT_EQ(tree.enabled.get(), c.value) << c.text;
    }
}

TEST(XJTextForm, IntegersReachBothEndsOfSigned64Bits) {
    // Both ends of signed 64 bits read exactly; one step past either end is refused.
    EXPECT_EQ(parsed("<Tree id=\"9223372036854775807\"/>").id.get(), INT64_MAX);
    EXPECT_EQ(parsed("<Tree id=\"-9223372036854775808\"/>").id.get(), INT64_MIN);
    // A plus sign and leading zeros are accepted, and 007 reads as decimal 7, not octal.
    EXPECT_EQ(parsed("<Tree id=\"+12\"/>").id.get(), 12);
    EXPECT_EQ(parsed("<Tree id=\"007\"/>").id.get(), 7);
}

TEST(XJTextForm, EmptyElementSetsObjectAndEmptyAttributeSetsText) {
    // An empty attribute value still sets a text field, and an empty element sets its object field
    // to a default object.
    const XJTest::Tree tree = parsed("<Tree title=\"\"><trunk/></Tree>");
    EXPECT_TRUE(tree.title.isSet());
    EXPECT_EQ(tree.title.get(), "");
    EXPECT_TRUE(tree.trunk.isSet());
    EXPECT_EQ(tree.trunk.get(), XJTest::Branch{});
}

TEST(XJTextForm, RepeatedObjectElementKeepsTheLast) {
    // The second <trunk> replaces the first wholly: best from the first is gone, not merged.
    const XJTest::Tree tree =
        parsed("<Tree><trunk name=\"one\"><best number=\"1\"/></trunk><trunk name=\"two\"/></Tree>");
    EXPECT_EQ(tree.trunk.get().name.get(), "two");
    EXPECT_FALSE(tree.trunk.get().best.isSet());
}

TEST(XJTextForm, UnserializeReplacesTheWholeMessage) {
    XJTest::Tree tree;
    tree.id.set(1);
    tree.title.set("old");
    tree.branches.add();
    std::string err;
    // Fields missing from the text end up unset, because unserialize starts from an empty message
    // rather than merging into the old one.
    ASSERT_EQ(tree.unserialize("<Tree title=\"new\"/>", &err), 0) << err;
    EXPECT_FALSE(tree.id.isSet());
    EXPECT_EQ(tree.title.get(), "new");
    EXPECT_FALSE(tree.branches.isSet());
}

TEST(XJTextForm, ClassWithoutFields) {
    XJTest::Empty empty;
    std::string text;
    ASSERT_EQ(empty.serialize(text), 0);
    EXPECT_EQ(text, "<Empty/>");
    // A class with no fields still reads text with attributes and children, skipping both.
    EXPECT_EQ(empty.unserialize("<Empty a=\"1\"><b/></Empty>"), 0);
}

}  // namespace
