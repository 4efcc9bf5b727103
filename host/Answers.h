// How the program tells a script what became of a request, and says plainly why nothing came back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Exit statuses of the program (also in --help and the README).
namespace exitstatus {
constexpr int kAnswered = 0;  // done; a request was answered without an error
constexpr int kFailed = 1;   // the program could not do it: a file, the library, the database, a handler name
constexpr int kUsage = 2;    // wrong usage
constexpr int kRefused = 3;  // the request was refused or failed: the answer says why
constexpr int kUnanswered = 4;  // the handler answered nothing
}  // namespace exitstatus


// True when a reply on the channel carries an error item, a job status text with status 0 (item 2051: the
// operation failed, and why), or is a status reply of a failure: status 0 with a text (the operation did
// not succeed) or status 6 (refused).
bool repliesCarryAnError(const std::vector<unsigned char>& bytes);

// True when an XML answer says the request failed or was refused: an attribute errorCode that is not 0, or
// an errorMessage that is not empty, on any element.
bool xmlAnswerCarriesAnError(const std::string& xml);
// True when an XML answer carries an attribute errorCode that is not 0. An XML request's handler answers a
// refusal this way with a true result; a text alone may be the warning of a change that was made.
bool xmlAnswerCarriesAnErrorCode(const std::string& xml);

// What an XML request handler's result, as the library passes it (0 false, 1 true, 2 none, 3 false in every
// case), is printed as.
const char* xmlHandlerResultText(int handled);

// Why a handler of the console's policy session answers false, when it does so to every request; nullptr
// for a handler whose false says that this request failed.
const char* whyAlwaysFalse(const std::string& sessionHandler);

// The line that follows the numeric result of a binary handler: what the number says.
std::string binaryResultMeaning(long long result, bool replied);

// Why a handler may have answered nothing to a message of this console session.
std::string whyNothingWasAnswered(uint32_t sessionId);
