// Records that keep texts in owned heap buffers: a copy owns buffers of its own, and destroying either
// side leaves the other intact (the sanitizers see any shared or doubly freed buffer).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "managers/PlatformRows.h"
#include "managers/PropertyRecords.h"

// Binds a record type to two of its char* members through pointers to members, so one typed test
// can reach the first and last owned text of each record. The accessors return references so
// copyOwnedText can set the member itself.
template <class Record, char* Record::*First, char* Record::*Last>
struct OwnedTexts {
    using Type = Record;
    static char*& first(Record& r) { return r.*First; }
    static char*& last(Record& r) { return r.*Last; }
};

using OwnedTextRecords = ::testing::Types<
    OwnedTexts<JMJobInfo_t, &JMJobInfo_t::clientName, &JMJobInfo_t::failureReason>,
    OwnedTexts<ArchContentIndexingRules_t, &ArchContentIndexingRules_t::secondFilter,
               &ArchContentIndexingRules_t::thirdFilter>,
    OwnedTexts<ArchCopyToAppInsertXML_t, &ArchCopyToAppInsertXML_t::name1, &ArchCopyToAppInsertXML_t::name6>>;

template <class T>
class OwnedTextRecord : public ::testing::Test {};
TYPED_TEST_SUITE(OwnedTextRecord, OwnedTextRecords);

// The copy needs its own buffer holding equal text. Assignment must replace a text the target
// already owned, and the assigned record must still read "first text" after the source is
// destroyed.
TYPED_TEST(OwnedTextRecord, CopyOwnsItsTextsAndOutlivesNothing) {
    using R = typename TypeParam::Type;
    auto source = std::make_unique<R>();
    managers::copyOwnedText(TypeParam::first(*source), "first text");
    managers::copyOwnedText(TypeParam::last(*source), "last text");

    auto copy = std::make_unique<R>(*source);
    ASSERT_NE(TypeParam::first(*copy), TypeParam::first(*source));
    EXPECT_STREQ(TypeParam::first(*copy), "first text");
    EXPECT_STREQ(TypeParam::last(*copy), "last text");

    TypeParam::first(*copy)[0] = 'F';
    EXPECT_STREQ(TypeParam::first(*source), "first text");

    copy.reset();
    EXPECT_STREQ(TypeParam::last(*source), "last text");

    R assigned;
    managers::copyOwnedText(TypeParam::first(assigned), "replaced on assignment");
    assigned = *source;
    source.reset();
    EXPECT_STREQ(TypeParam::first(assigned), "first text");
}

// Null texts must copy as null, not as empty strings.
TYPED_TEST(OwnedTextRecord, CopyOfUnsetTextsStaysUnset) {
    using R = typename TypeParam::Type;
    R source;
    R copy(source);
    EXPECT_EQ(TypeParam::first(copy), nullptr);
    EXPECT_EQ(TypeParam::last(copy), nullptr);
}

// Assigning a record to itself through a reference must not lose its text.
TYPED_TEST(OwnedTextRecord, SelfAssignmentKeepsTheTexts) {
    using R = typename TypeParam::Type;
    R r;
    managers::copyOwnedText(TypeParam::first(r), "kept");
    R& alias = r;
    r = alias;
    EXPECT_STREQ(TypeParam::first(r), "kept");
}
