/*
 * Tests readXmlElements, which parses text into an XmlElement tree and returns 0, or nonzero with
 * an error text. It also tests intAttribute, which reports whether an attribute reads as an
 * integer. The nested helper builds input exactly as deep as asked, so the depth limit can be
 * tried at its edge.
 */
#include <gtest/gtest.h>

#include <string>

#include "db/bodies/XmlElements.h"

namespace {

// `depth` elements, each the only child of the one before.
std::string nested(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "<e>";
    for (std::size_t i = 0; i < depth; ++i) text += "</e>";
    return text;
}

}  // namespace

TEST(XmlElements, ReadsAListWithItsAttributes) {
    archdb::XmlElement root;
    std::string error;
    ASSERT_EQ(
        archdb::readXmlElements(
            R"(<SubClientIdList><subclient id = "3" /><subclient id="x"/></SubClientIdList>)", root, error),
        0)
        << error;
    ASSERT_EQ(root.children.size(), 2u);
    int64_t id = 0;
    // Spaces around = are accepted, and a value that is not a number reads as false.
    EXPECT_TRUE(root.children[0].intAttribute("id", id));
    EXPECT_EQ(id, 3);
    EXPECT_FALSE(root.children[1].intAttribute("id", id));
}

TEST(XmlElements, DeepNestingIsRefusedNotACrash) {
    archdb::XmlElement root;
    std::string error;
    EXPECT_EQ(archdb::readXmlElements(nested(256), root, error), 0) << error;

    root = archdb::XmlElement{};
    error.clear();
    // The limit sits at the edge: 256 levels pass and 257 fail, leaving the root unnamed rather
    // than half built.
    EXPECT_NE(archdb::readXmlElements(nested(257), root, error), 0);
    EXPECT_EQ(error, "elements are nested deeper than 256 levels");
    EXPECT_TRUE(root.name.empty());

    // As deep as the attack that brought the reader down.
    EXPECT_NE(archdb::readXmlElements(nested(400000), root, error), 0);
    EXPECT_EQ(error, "elements are nested deeper than 256 levels");
}
