/*
 * Tests how the host writes its own user into an XML request with writeRequestUser, and how
 * lookUpRequestUser fills that user from the secUser table. The writer puts one user element first
 * in each header directly under the root, or adds a header when there is none. It measures the
 * result against a byte bound before changing anything, and leaves unreadable or oversized input
 * exactly as it came. A second test unserializes the rewritten text with the XJ library to show
 * that the library reads back the host's user.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "RequestUser.h"
#include "TestDb.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJMessage.h"

XJ_MESSAGE_NAMESPACE(HostTest, 98)

// A request as the XML handlers' request classes lay one out: the header first, then its own fields.
#define HOSTTEST_REQUEST_FIELDS(F)                                  \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Text, policyName)

namespace HostTest {
// AnyReq puts the header first and then a field of its own, so one unserialize checks both the
// rewritten header and that policyName survives the rewrite.
XJ_MESSAGE(AnyReq, 1, 0, HOSTTEST_REQUEST_FIELDS)
}  // namespace HostTest

namespace {

const RequestUser kDana{7, "dana"};
// The exact bytes writeRequestUser produces for kDana; expected outputs are compared byte for
// byte, so attribute order and quoting here must match the writer.
constexpr const char* kDanaElement = "<user userId=\"7\" userName=\"dana\"/>";

// Writes the user with no bound on the request's length; the length measured is the length made.
bool writeUser(std::string& xml, const RequestUser& user, std::string& error) {
    // With SIZE_MAX no bound can be passed, so any result other than kWritten counts as a failure
    // here.
    size_t length = 0;
    if (writeRequestUser(xml, user, SIZE_MAX, length, error) != RequestUserResult::kWritten) return false;
    EXPECT_EQ(length, xml.size()) << xml;
    return true;
}

std::string withDana(std::string text) {
    // Each pass searches from the start again; this cannot loop, because the inserted element
    // holds no "{dana}".
    for (size_t at; (at = text.find("{dana}")) != std::string::npos;) text.replace(at, 6, kDanaElement);
    return text;
}

struct HeaderCase {
    const char* what;
    const char* request;
    const char* sent;  // {dana} stands for the user element the host writes
};

}  // namespace

TEST(RequestUser, TheHostsUserReplacesAnyUserTheRequestNames) {
    // The cases show that only headers that are direct children of the root are rewritten, with
    // the user placed first and other children kept. Markup inside comments, CDATA or quoted
    // values is not parsed, and a missing header is added right after the root's start tag,
    // keeping its spacing.
    const HeaderCase cases[] = {
        {"a header naming another user",
         "<Req><header><user userId=\"1\" userName=\"admin\"/><locale localeId=\"9\"/></header><x "
         "a=\"1\"/></Req>",
         "<Req><header>{dana}<locale localeId=\"9\"/></header><x a=\"1\"/></Req>"},
        {"a header without a user", "<Req><header><locale localeId=\"0\"/></header></Req>",
         "<Req><header>{dana}<locale localeId=\"0\"/></header></Req>"},
        {"no header", "<Req a=\"1\">\n  <x/>\n</Req>",
         "<Req a=\"1\"><header>{dana}</header>\n  <x/>\n</Req>"},
        {"an empty root", "<Req />", "<Req ><header>{dana}</header></Req>"},
        {"an empty header", "<Req><header/><x/></Req>", "<Req><header>{dana}</header><x/></Req>"},
        {"a user with content, and a second header",
         "<Req><header><user userId=\"1\"><x/></user><user userId=\"2\"/></header>"
         "<header><user userId=\"1\"/></header></Req>",
         "<Req><header>{dana}</header><header>{dana}</header></Req>"},
        {"user and header elements elsewhere stay",
         "<Req><copy><user userId=\"1\"/><header><user userId=\"1\"/></header></copy></Req>",
         "<Req><header>{dana}</header><copy><user userId=\"1\"/><header><user "
         "userId=\"1\"/></header></copy></Req>"},
        {"markup inside comments, CDATA and attribute values is no markup",
         "<?xml version=\"1.0\"?><!-- <header> --><Req note=\"a>b/\" other='c\"/>'>"
         "<![CDATA[<header><user userId=\"1\"/></header>]]><header ><user userId='1' /></header></Req>",
         "<?xml version=\"1.0\"?><!-- <header> --><Req note=\"a>b/\" other='c\"/>'>"
         "<![CDATA[<header><user userId=\"1\"/></header>]]><header >{dana}</header></Req>"},
    };
    for (const HeaderCase& c : cases) {
        std::string xml = c.request;
        std::string error;
        ASSERT_TRUE(writeUser(xml, kDana, error)) << c.what << ": " << error;
        EXPECT_EQ(xml, withDana(c.sent)) << c.what;
    }
}

TEST(RequestUser, TheLibraryReadsTheHostsUserFromTheRewrittenRequest) {
    std::string xml =
        "<AnyReq policyName=\"Daily\"><header><user userId=\"1\" userName=\"admin\"/><locale localeId=\"9\"/>"
        "<options optionFlag=\"1\"/></header></AnyReq>";
    std::string error;
    // A name with &, quotes, < and a tab must come back unchanged, so the escaping the writer uses
    // has to be undone by the library's reader.
    ASSERT_TRUE(writeUser(xml, {3, "a&b \"c\" <d>\t"}, error)) << error;
    HostTest::AnyReq request;
    ASSERT_EQ(request.unserialize(xml, &error), 0) << error << "\n" << xml;
    const TwEntities::ProcessingInstructionInfo& header = request.header.get();
    EXPECT_EQ(header.user.get().userId.get(), 3);
    EXPECT_EQ(header.user.get().userName.get(), "a&b \"c\" <d>\t");
    EXPECT_EQ(header.locale.get().localeId.get(), 9);
    EXPECT_TRUE(header.options.get().optionFlag.get());
    EXPECT_EQ(request.policyName.get(), "Daily");

    // A repeated header or user element cannot bring another user back, whichever one the reader keeps.
    for (const char* repeated :
         {"<AnyReq><header><user userId=\"1\"/></header><header/></AnyReq>",
          "<AnyReq><header/><header><user userId=\"1\"/><user userId=\"1\"/></header></AnyReq>"}) {
        xml = repeated;
        // With an empty name, the writer adds no userName attribute, so the library leaves it
        // unset, as it would for a user without a row.
        ASSERT_TRUE(writeUser(xml, {12, ""}, error)) << error;
        ASSERT_EQ(request.unserialize(xml, &error), 0) << error << "\n" << xml;
        EXPECT_EQ(request.header.get().user.get().userId.get(), 12) << xml;
        EXPECT_FALSE(request.header.get().user.get().userName.isSet()) << xml;  // a user without a row
    }
}

TEST(RequestUser, AnUnreadableRequestIsLeftAsItIsAndRefused) {
    const char* unreadable[] = {
        "<Req><header><user userId=\"1\"/></header>",  // cut short
        "<Req><header><user userId=\"1\"/></hedaer></Req>",
        "<!DOCTYPE Req [<!ENTITY admin \"1\">]><Req><header><user userId=\"&admin;\"/></header></Req>",
        "",
    };
    for (const char* text : unreadable) {
        std::string xml = text;
        std::string error;
        size_t length = 0;
        // Each of these must be refused with xml left byte for byte as it came and an error given;
        // the DOCTYPE case declares an entity and is refused rather than expanded.
        EXPECT_EQ(writeRequestUser(xml, kDana, SIZE_MAX, length, error), RequestUserResult::kNotWellFormed)
            << text;
        EXPECT_EQ(xml, text);
        EXPECT_FALSE(error.empty()) << text;
    }
}

// A request is measured before the user is written in: one that would pass the bound is left as it came,
// never made (a name in each of many headers once grew a small file into gigabytes), and a name longer than
// a value of a request may be, as written, is refused, as the library would refuse the request unread.
TEST(RequestUser, ARequestPastItsBoundsIsMeasuredAndNotMade) {
    std::string headers = "<Req>";
    for (int i = 0; i < 3; ++i) headers += "<header/>";
    // Fields enough that three headers grow it by less than its own size.
    headers += "<x a=\"" + std::string(200, 'a') + "\"/></Req>";
    const std::string danaHeader = withDana("<header>{dana}</header>");
    // headers is 5 + 27 + 6 + 200 + 9 = 247 bytes. Each "<header/>" (9 bytes) becomes a 51-byte
    // header, so grown = 247 + 3 * 42 = 373.
    const size_t grown = headers.size() + 3 * (danaHeader.size() - std::string("<header/>").size());
    struct BoundCase {
        const char* what;
        std::string request;
        RequestUser user;
        size_t maxBytes;
        RequestUserResult result;
    };
    // clang-format off
    const BoundCase cases[] = {
        {"grown to the bound", headers, kDana, grown, RequestUserResult::kWritten},
        {"grown past the bound", headers, kDana, grown - 1, RequestUserResult::kTooLong},
        {"a name of the value bound", "<Req/>", {7, std::string(65536, 'a')}, SIZE_MAX,
         RequestUserResult::kWritten},
        {"a name past the value bound", "<Req/>", {7, std::string(65537, 'a')}, SIZE_MAX,
         RequestUserResult::kValueTooLong},
        {"a name within the value bound once escaped", "<Req/>", {7, std::string(13107, '&')}, SIZE_MAX,
         RequestUserResult::kWritten},
        {"a name past the value bound once escaped", "<Req/>", {7, std::string(20000, '&')}, SIZE_MAX,
         RequestUserResult::kValueTooLong},
    };
    // clang-format on
    for (const BoundCase& c : cases) {
        std::string xml = c.request;
        std::string error;
        size_t length = 0;
        // A bound of exactly 373 writes; a bound of 372 gives kTooLong. An '&' is written as
        // "&amp;" (5 bytes), so 13107 of them make 65535 bytes, within 65536, while 20000 make
        // 100000.
        EXPECT_EQ(writeRequestUser(xml, c.user, c.maxBytes, length, error), c.result) << c.what;
        if (c.result == RequestUserResult::kWritten) {
            EXPECT_EQ(length, xml.size()) << c.what;
            continue;
        }
        EXPECT_EQ(xml, c.request) << c.what;
        // A request past its bound is still measured in full, so length reports the 373 bytes it
        // would have had, even though xml is untouched.
        if (c.result == RequestUserResult::kTooLong) EXPECT_EQ(length, grown) << c.what;
        if (c.result == RequestUserResult::kValueTooLong)
            EXPECT_EQ(error.substr(0, 45), "the value of attribute userName of <user> has") << c.what;
    }
}

// The DbTest fixture supplies the database that execSql and lookUpRequestUser work on.
class RequestUserLookup : public DbTest {};

TEST_F(RequestUserLookup, TakesTheNameFromTheUsersTableAndTellsAUserWithoutARow) {
    execSql("INSERT INTO secUser (id, name) VALUES (7, 'dana'), (8, NULL)");
    for (const RequestUser& expected :
         {RequestUser{7, "dana", true}, RequestUser{8, "", true}, RequestUser{9, "", false}}) {
        // The user starts with a leftover name and the opposite of the expected known flag, so
        // every field has to be overwritten by the lookup.
        RequestUser user{0, "left over", !expected.known};
        std::string error;
        // Row 8 has a NULL name and reads as known with an empty name; id 9 has no row and reads
        // as not known. In both cases the lookup itself returns 0.
        ASSERT_EQ(lookUpRequestUser(expected.id, user, error), 0) << error;
        EXPECT_EQ(user.id, expected.id);
        EXPECT_EQ(user.name, expected.name);
        EXPECT_EQ(user.known, expected.known) << expected.id;
    }
}
