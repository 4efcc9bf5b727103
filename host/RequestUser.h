// The user a request speaks for. The host stands where the platform authenticates a console session: it
// writes the user it runs as into every request it sends, so that no request can claim another user's
// rights by naming that user in its own text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct RequestUser {
    uint32_t id = 0;
    std::string name;    // empty when the user has no row or no name
    bool known = false;  // the users table has a row of the id
};

// The user of that id with its name from the users table. 0, or a database code with `error` set.
int lookUpRequestUser(uint32_t id, RequestUser& user, std::string& error);

enum class RequestUserResult {
    kWritten,
    kNotWellFormed,  // the text is not well-formed XML
    kValueTooLong,   // the user's name, as written, is longer than a value of a request may be
    kTooLong,        // the request would be longer than the bound given
    kGrowsTooMuch,   // the request would be more than twice the file's length and one header's user
};

// Makes `user` the requesting user of an XML request: in the request's header (the root's child element
// `header`, in each one when the text repeats it) every `user` element the text names is dropped and one
// carrying the user's id and name is written; a request without a header gets one. Everything else stays
// as written. `length` is the request's length with the user written in. Unless kWritten, the text is left
// unchanged: a request that would pass `maxBytes`, or grow by more than its own length and one header's
// user (a text of many headers), is measured, never made, and `error` says why a text that is not
// well-formed XML, a name longer than a request's value may be, or a text that grows so, is refused.
// The text is read as isWellFormedXml reads it: one that passed XMLDecoder::checkValues.
RequestUserResult writeRequestUser(std::string& xml, const RequestUser& user, size_t maxBytes, size_t& length,
                                   std::string& error);
