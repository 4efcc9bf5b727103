#pragma once

#include "xml/XJMessage.h"

// Message classes that only the tests declare: every field kind, lists inside lists, gaps between field
// indexes, and a class without fields.
XJ_MESSAGE_NAMESPACE(XJTest, 99)

#define XJTEST_LEAF_FIELDS(F) \
    F(1, xj::Int64, number)   \
    F(2, xj::Text, label)     \
    F(3, xj::Bool, flag)

#define XJTEST_BRANCH_FIELDS(F)          \
    F(1, xj::Text, name)                 \
    F(2, xj::List<XJTest::Leaf>, leaves) \
    F(3, xj::Object<XJTest::Leaf>, best)

#define XJTEST_TREE_FIELDS(F)                \
    F(0, xj::Int64, id)                      \
    F(1, xj::Bool, enabled)                  \
    F(2, xj::Text, title)                    \
    F(3, xj::Object<XJTest::Branch>, trunk)  \
    F(4, xj::List<XJTest::Branch>, branches) \
    F(7, xj::Int64, tail)

#define XJTEST_EMPTY_FIELDS(F)

namespace XJTest {
XJ_MESSAGE(Leaf, 1, 0x63000001, XJTEST_LEAF_FIELDS)
XJ_MESSAGE(Branch, 2, 0x63000002, XJTEST_BRANCH_FIELDS)
XJ_MESSAGE(Tree, 3, 0x63000003, XJTEST_TREE_FIELDS)
XJ_MESSAGE(Empty, 4, 0, XJTEST_EMPTY_FIELDS)
}  // namespace XJTest
