/*
 * Decides whether a host's answer reports an error, either from binary reply frames or from XML
 * text, and turns handler results into words for the log. The binary check looks at status frames
 * and at the items of every frame. The XML checks scan raw attribute text without parsing it. The
 * remaining functions map a result or a session state to an explanation.
 */
#include "Answers.h"

#include "ConsoleSession.h"
#include "host/envelope/ReplyFrames.h"

namespace {

constexpr uint32_t kStatusFailed = 0, kStatusRefused = 6;
// A job's status (0: failed) and its text.
constexpr uint32_t kJobStatusTextTag = 2051;

}  // namespace

bool repliesCarryAnError(const std::vector<unsigned char>& bytes) {
    std::vector<evreply::Frame> frames;
    // Bytes that do not parse as frames count as an error.
    if (evreply::parseFrames(bytes, frames, nullptr) != 0) return true;
    for (const evreply::Frame& frame : frames) {
        // A failed status counts only when it has a body, while a refused status always counts.
        if (frame.kind == evreply::kStatusResponse &&
            ((frame.messageId == kStatusFailed && !frame.body.empty()) || frame.messageId == kStatusRefused))
            return true;
        for (const evreply::Item& item : frame.items) {
            if (item.tag == evreply::kErrorItemTag) return true;
            // A job status item counts only when it has a non-zero byte after its first four and
            // valueU32 reads its status as 0.
            if (item.tag == kJobStatusTextTag && item.value.size() > 4 && item.value[4] != 0 &&
                evreply::valueU32(item.value) == 0)
                return true;
        }
    }
    return false;
}

namespace {

// The values of every attribute of that name in the text (as written, entities left alone).
std::vector<std::string> attributeValues(const std::string& xml, const std::string& name) {
    std::vector<std::string> values;
    const std::string key = name + "=";
    for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + key.size())) {
        // The name must follow white space, so the "errorCode=" inside "suberrorCode=", or one at
        // the very start of the text, is not taken.
        const bool ownName = at > 0 && (xml[at - 1] == ' ' || xml[at - 1] == '\t' || xml[at - 1] == '\n' ||
                                        xml[at - 1] == '\r');
        const size_t open = at + key.size();
        // Only quoted values are read, and the closing quote must match the opening one.
        if (!ownName || open >= xml.size() || (xml[open] != '"' && xml[open] != '\'')) continue;
        const size_t close = xml.find(xml[open], open + 1);
        // An unclosed quote ends the scan, but the values found before it are kept.
        if (close == std::string::npos) break;
        values.push_back(xml.substr(open + 1, close - open - 1));
    }
    return values;
}

}  // namespace

bool xmlAnswerCarriesAnErrorCode(const std::string& xml) {
    // A code made only of zeros, such as "0" or "000", is no error, and neither is an empty value.
    for (const std::string& code : attributeValues(xml, "errorCode"))
        if (code.find_first_not_of('0') != std::string::npos) return true;
    return false;
}

bool xmlAnswerCarriesAnError(const std::string& xml) {
    if (xmlAnswerCarriesAnErrorCode(xml)) return true;
    // Any non-empty errorMessage counts, even when every code is zero.
    for (const std::string& message : attributeValues(xml, "errorMessage"))
        if (!message.empty()) return true;
    return false;
}

// Every code other than 0, 2 and 3, negatives included, reads as "true".
const char* xmlHandlerResultText(int handled) {
    switch (handled) {
        case 0:
            return "false";
        case 2:
            return "none";
        case 3:
            // A yes/no check answers "no" in its text: its false is no failure.
            return "false (as to every request: the answer says how it went)";
        default:
            return "true";
    }
}

const char* whyAlwaysFalse(const std::string& sessionHandler) {
    // A false that is the same whatever is asked tells nothing; the reader is told what it means instead.
    if (sessionHandler == "onMsgLockArchiveGroup")
        return "this handler never locks: it locks nothing and answers false to every request, so the policy "
               "is not locked";
    return nullptr;
}

std::string binaryResultMeaning(long long result, bool replied) {
    if (!replied) return result == 0 ? "0: nothing was sent" : "the handler's count, though nothing was sent";
    if (result == 0) return "0: nothing was found, or the request was dropped";
    if (result < 0) return "a failure";
    return "what the handler counted: the entries or rows it read, or 1 for a single answer";
}

std::string whyNothingWasAnswered(uint32_t sessionId) {
    std::string why;
    // When the session is not open, why holds the reason consoleSessionIsOpen gave.
    if (!consoleSessionIsOpen(sessionId, why))
        return why + ": queries drop the requests of a session that is not open";
    return "console session " + std::to_string(sessionId) +
           " is open: the handler found nothing to answer or stopped early; see Pelgrith.log";
}
