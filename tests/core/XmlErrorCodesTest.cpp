/*
 * Tests how EvArchMgrXML turns event ids and client return codes into its error state.
 * getErrorCodesForXMLResp maps an event id to a small XML response code.
 * setEvMessageAndCodeFromErrorCode takes a return code with its operation, sub-operation and
 * names, sets m_errorCode, and for some codes also sets m_errorText from a catalogue. It never
 * touches m_errorType. Further tests cover setErrorMessage, which also raises an event, and
 * getErrorString, which renders a catalogue text only when a code is set and no text exists yet.
 */
#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "core/EvArchMgrXML.h"

namespace {

// An event id paired with the XML response code it must map to.
struct CodeCase {
    int eventId;
    int xmlCode;
};

class XmlErrorCode : public ::testing::TestWithParam<CodeCase> {};

struct TranslationCase {
    const char* name;
    // The client return code passed in, with the operation, sub-operation, the expected event id
    // and the expected text.
    int returnCode;
    XmlOperation op;
    XmlSubOperation subOp;
    int eventId;
    const char* text;  // null: the error text is left as it was
};

class ClientReturnCode : public FrameTest, public ::testing::WithParamInterface<TranslationCase> {};

// This text is placed in m_errorText before translating, so a case expecting a null text can prove
// the text was left untouched.
constexpr const char* kPreviousText = "previous text";

}  // namespace

TEST_P(XmlErrorCode, MapsTheEventId) {
    EvArchMgrXML x(0, nullptr);
    // On failure the id is printed in hex so it can be matched against the table.
    EXPECT_EQ(x.getErrorCodesForXMLResp(GetParam().eventId), GetParam().xmlCode)
        << std::hex << GetParam().eventId;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Frame, XmlErrorCode,
    ::testing::Values(
        CodeCase{0, 0},
        CodeCase{0x4100002f, 2}, CodeCase{0x50000012, 2}, CodeCase{0x230006ec, 2},
        CodeCase{0x2300021f, 3},
        CodeCase{0x230000d3, 4}, CodeCase{0x230004d6, 4}, CodeCase{0x2300068e, 4}, CodeCase{0x23000954, 4},
        CodeCase{0x23000955, 4}, CodeCase{0x41000029, 4}, CodeCase{0x5000002c, 4},
        CodeCase{0x2300047a, 5}, CodeCase{0x23000502, 5}, CodeCase{0x230006ed, 5},
        CodeCase{0x23000172, 7}, CodeCase{0x230004e9, 7}, CodeCase{0x230007df, 7}, CodeCase{0x230009db, 7},
        CodeCase{0x230002cc, 10}, CodeCase{0x230007e5, 10},
        CodeCase{1, 1}, CodeCase{0x230000b7, 1}, CodeCase{0x2300021e, 1}, CodeCase{-1, 1}));

// In the table, codes 2, 1, 184, and 170 without a sub-operation set only the event id. Code 178
// gives a catalogue sentence for a copy operation but the id with the provider name for a
// key-provider operation. Code 170 sets text only with the create-copy sub-operation.
INSTANTIATE_TEST_SUITE_P(
    Frame, ClientReturnCode,
    ::testing::Values(
        TranslationCase{"Code2CreatePolicy", 2, XML_OP_CREATE_STORAGE_POLICY, XML_SUBOP_NONE, 0x4100002f, nullptr},
        TranslationCase{"Code2UpdateCopy", 2, XML_OP_UPDATE_COPY, XML_SUBOP_NONE, 0x50000012, nullptr},
        TranslationCase{"Code178CreateCopy", 178, XML_OP_CREATE_COPY, XML_SUBOP_NONE, 0x0d0000bf,
                        "The encryption settings of storage policy [SP1] copy [C1] cannot be changed."},
        TranslationCase{"Code178KeyProvider", 178, XML_OP_KEY_PROVIDER, XML_SUBOP_NONE, 0x500000dd, "0x500000dd [KP1]"},
        TranslationCase{"Code170NoSubOperation", 170, XML_OP_CREATE_COPY, XML_SUBOP_NONE, 0x50000006, nullptr},
        TranslationCase{"Code170CreateCopySubOperation", 170, XML_OP_CREATE_COPY, XML_SUBOP_CREATE_COPY, 0x23000150,
                        "Failed to create copy [C1] of storage policy [SP1]."},
        TranslationCase{"Code1RotateKeys", 1, XML_OP_KEY_PROVIDER, XML_SUBOP_ROTATE_MASTER_KEYS, 0x500000bb, nullptr},
        TranslationCase{"Code300SetKeyPair", 300, XML_OP_KEY_PROVIDER, XML_SUBOP_SET_COPY_KEY_PAIR, 0x500000bf,
                        "0x500000bf [C1] [SP1]"},
        TranslationCase{"Code206ProviderThenMessage", 206, XML_OP_UPDATE_COPY, XML_SUBOP_NONE, 0x500000e5,
                        "Key provider [KP1] failed: vault unreachable"},
        TranslationCase{"Code181ProviderPolicyCopy", 181, XML_OP_UPDATE_COPY, XML_SUBOP_NONE, 0x500000c8,
                        "0x500000c8 [KP1] [SP1] [C1]"},
        TranslationCase{"Code184", 184, XML_OP_CREATE_STORAGE_POLICY, XML_SUBOP_CREATE_COPY, 0x23000b2b, nullptr},
        TranslationCase{"Code217PolicyCopyProvider", 217, XML_OP_CREATE_COPY, XML_SUBOP_NONE, 0x500000f1,
                        "0x500000f1 [SP1] [C1] [KP1]"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_P(ClientReturnCode, SetsTheEventIdAndForSomeCodesTheText) {
    const TranslationCase& c = GetParam();
    EvArchMgrXML x(0, nullptr);
    // A previous text and type are set first so the test can see which parts the translation
    // overwrites.
    x.m_errorText = kPreviousText;
    x.m_errorType = 3;
    SetEventMsgArgs args;
    // Every name is set, so each case can show which of them its catalogue text takes and in what
    // order, for example code 217 gives policy, copy, provider.
    args.setErrorCode(c.returnCode)
        .setOperation(c.op)
        .setSubOperation(c.subOp)
        .setStoragePolicyName("SP1")
        .setCopyName("C1")
        .setKeyProviderName("KP1")
        .setErrorMsg("vault unreachable");
    x.setEvMessageAndCodeFromErrorCode(args);
    EXPECT_EQ(x.m_errorCode, c.eventId) << std::hex << x.m_errorCode;
    EXPECT_EQ(x.m_errorText, c.text ? c.text : kPreviousText);
    EXPECT_EQ(x.m_errorType, 3u) << "the translation never changes the error type";
}

using ErrorState = FrameTest;

TEST_F(ErrorState, UnsetNamesReachTheCatalogueAsEmptyTexts) {
    EvArchMgrXML x(0, nullptr);
    // Names that are never set are filled in as empty strings, giving empty brackets rather than a
    // failure.
    x.setEvMessageAndCodeFromErrorCode(SetEventMsgArgs().setErrorCode(178).setOperation(XML_OP_UPDATE_COPY));
    EXPECT_EQ(x.m_errorText, "The encryption settings of storage policy [] copy [] cannot be changed.");
}

TEST_F(ErrorState, SetErrorMessageSetsTypeCodeTextAndRaisesAnEvent) {
    EvArchMgrXML x(0, nullptr);
    // setErrorMessage always sets type 1. It builds the text from the name and the number and logs
    // exactly one info event with that id, whose text contains the same sentence.
    x.setErrorMessage("PolicyA", 0x23000777, 42);
    EXPECT_EQ(x.m_errorType, 1u);
    EXPECT_EQ(x.m_errorCode, 0x23000777);
    EXPECT_EQ(x.m_errorText, "Problem with [PolicyA] number 42.");
    size_t events = 0;
    for (const auto& r : log.records())
        if (r.severity == EvLogSeverity::InfoEvent && r.eventId == 0x23000777) {
            ++events;
            EXPECT_NE(r.text.find("Problem with [PolicyA] number 42."), std::string::npos) << r.text;
        }
    EXPECT_EQ(events, 1u);
}

// If the code is 0, the string is empty whatever the text holds. If a code is set with no text,
// the catalogue text is rendered and stored in m_errorText. Text that is already present is
// returned as it is.
TEST_F(ErrorState, GetErrorStringRendersAMissingTextOnceAndKeepsIt) {
    EvArchMgrXML none(0, nullptr);
    none.m_errorText = "ignored without a code";
    EXPECT_EQ(none.getErrorString(), "");

    EvArchMgrXML coded(0, nullptr);
    coded.m_errorCode = 0x2300021f;
    EXPECT_EQ(coded.getErrorString(), "A storage policy with this name already exists.");
    EXPECT_EQ(coded.m_errorText, "A storage policy with this name already exists.");

    EvArchMgrXML texted(0, nullptr);
    texted.m_errorCode = 0x2300021f;
    texted.m_errorText = "own text";
    EXPECT_EQ(texted.getErrorString(), "own text");
}
