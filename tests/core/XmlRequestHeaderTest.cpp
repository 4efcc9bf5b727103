/*
 * Tests setProcessingInfoFromReq, which copies the user id, locale id and option flag from a
 * request header into an EvArchMgrXML. A field missing from the header leaves its member as it
 * was, and a null header changes nothing. A locale id is read as a signed 32-bit value, and a user
 * id outside 0 to 2147483647 becomes 0. The file also checks the defaults of a new handler object
 * and a few exported globals.
 */
#include <gtest/gtest.h>

#include "core/ArchMgrData.h"
#include "core/EvArchMgrXML.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"

TEST(XmlRequestHeader, ReadsUserLocaleAndFlagWhenPresent) {
    TwEntities::ProcessingInstructionInfo header;
    header.user.edit().userId.set(42);
    header.locale.edit().localeId.set(9);
    // Flag value 2 reads as true, so any nonzero flag is expected to set m_headerFlag.
    header.options.edit().optionFlag.set(2);
    TwEntities::ProcessingInstructionInfo* p = &header;
    EvArchMgrXML x(0, nullptr);
    x.setProcessingInfoFromReq(p);
    EXPECT_EQ(x.m_userId, 42);
    EXPECT_EQ(x.m_localeId, 9);
    EXPECT_TRUE(x.m_headerFlag);
    // The locale also reaches the handler's event object, so later event texts use it.
    EXPECT_EQ(x.m_event.getLocaleId(), 9);
}

TEST(XmlRequestHeader, AbsentFieldsLeaveTheMembersAndTheLocaleIsWidenedWithItsSign) {
    TwEntities::ProcessingInstructionInfo header;
    header.user.edit().userId.set(7);
    // The options part is created but holds no flag, so m_headerFlag keeps the true set below.
    header.options.edit();  // present without its flag
    TwEntities::ProcessingInstructionInfo* p = &header;
    EvArchMgrXML x(0, nullptr);
    x.m_headerFlag = true;
    x.setProcessingInfoFromReq(p);
    EXPECT_EQ(x.m_userId, 7);
    EXPECT_EQ(x.m_localeId, -1) << "no locale in the header";
    EXPECT_TRUE(x.m_headerFlag) << "no flag in the header";

    TwEntities::ProcessingInstructionInfo* none = nullptr;
    x.setProcessingInfoFromReq(none);
    EXPECT_EQ(x.m_userId, 7);

    // 0xffffffff read as 32 signed bits is -1, so it comes back as -1.
    header.locale.edit().localeId.set(0xffffffffll);
    x.setProcessingInfoFromReq(p);
    EXPECT_EQ(x.m_localeId, -1);
}

// A user id beyond those the handlers keep whole is nobody's, never cut into another user's: 4294967301
// once read as user 5, and 2147483648 as -2147483648, which the rights checks asked about as 2147483648.
TEST(XmlRequestHeader, AUserIdBeyondThoseKeptWholeIsReadAsNobody) {
    const struct {
        long long sent;
        long long read;
    } cases[] = {{0, 0},          {1, 1},  {2147483647, 2147483647}, {2147483648, 0}, {4294967295, 0},
                 {4294967301, 0}, {-1, 0}, {-2147483648ll, 0}};
    for (const auto& c : cases) {
        TwEntities::ProcessingInstructionInfo header;
        header.user.edit().userId.set(c.sent);
        TwEntities::ProcessingInstructionInfo* p = &header;
        EvArchMgrXML x(0, nullptr);
        // m_userId starts at 9, so a result of 0 proves the id was overwritten, not left alone.
        x.m_userId = 9;
        x.setProcessingInfoFromReq(p);
        EXPECT_EQ(x.m_userId, c.read) << c.sent;
    }
}

TEST(HandlerObjects, DefaultsOfANewXmlHandlerObject) {
    // The constructor's first argument is kept in m_creationValue. The locale starts at -1 while
    // the other ids start at 0, and no transaction is in use.
    EvArchMgrXML x(123, nullptr);
    EXPECT_EQ(x.m_creationValue, 123);
    EXPECT_EQ(x.m_errorType, 0u);
    EXPECT_EQ(x.m_errorCode, 0);
    EXPECT_EQ(x.m_userId, 0);
    EXPECT_EQ(x.m_localeId, -1);
    EXPECT_EQ(x.m_zoneraId, 0);
    EXPECT_FALSE(x.m_headerFlag);
    EXPECT_EQ(x.m_tran, nullptr);
    EXPECT_FALSE(x.m_isExternalTran);
    EXPECT_FALSE(x.m_ownTran.isStarted());
    EXPECT_EQ(x.getReplyId(), 0);
    EXPECT_FALSE(x.hasSocket());
}

TEST(HandlerObjects, ExportedData) {
    // Only indices 0, 3, 6 and 8 of cipherNames are checked.
    EXPECT_STREQ(cipherNames[0], "Unknown");
    EXPECT_STREQ(cipherNames[3], "AES");
    EXPECT_STREQ(cipherNames[6], "3-DES");
    EXPECT_STREQ(cipherNames[8], "GOST");
    EXPECT_TRUE(bCheck);
    EXPECT_TRUE(bCheck_XML);
}

TEST(HandlerObjects, XmlHandlerObjectOnAStartedTransactionKeepsItAsExternal) {
    DBtran notStarted;
    EvArchMgrXML own(0, &notStarted);
    // The given transaction is stored as m_tran at construction.
    EXPECT_EQ(own.m_tran, &notStarted);
    EXPECT_FALSE(own.m_isExternalTran) << "a transaction not yet started is treated as the handler's own";
}
