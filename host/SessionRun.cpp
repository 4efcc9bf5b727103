#include "SessionRun.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>

#include "Answers.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyDescription.h"
#include "host/log/PrintedLine.h"

namespace {

using RunSessionMessage = int (*)(const char*, void*, MessageInfo*, long long*);

constexpr const char* kBegin = "onMsgGUIBeginArchiveGroup";
constexpr const char* kEnd = "onMsgGUIEndArchiveGroup";
// The session object the host hands to the session's calls; its contents are the host's.
constexpr size_t kSessionObjectSize = 64;

// Whether the line's first word, as a stream reads words, is `word`.
bool firstWordIs(std::string_view line, std::string_view word) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto begin = std::find_if_not(line.begin(), line.end(), blank);
    const auto end = std::find_if(begin, line.end(), blank);
    return std::string_view(begin, end) == word;
}

// Calls `each` with every message of the file in turn, each made only when its turn comes. False when one
// does not read (said) or `each` answers false. Each message is read where it lies in the file: however long
// its lines, nothing of it is copied.
bool forEachSessionMessage(const SessionFile& file, const std::function<bool(MessageInfo&, size_t)>& each) {
    const std::string_view list = file.recordList;
    size_t begin = 0;  // of the message being gathered
    int number = 0, firstLine = 1;
    size_t count = 0;
    // Makes the text from `begin` to `end` the next message and hands it on.
    auto next = [&](size_t end) {
        auto info = std::make_unique<MessageInfo>();
        info->setRequestHandle(file.requestHandle);
        std::string why;
        if (parseRecordList(list.substr(begin, end - begin), *info, why, firstLine) != 0) {
            printLine(stderr, "archmgr: {}, message {}: {}", file.name, count + 1, why);
            return false;
        }
        return each(*info, ++count);
    };
    for (size_t at = 0; at < list.size();) {
        const size_t end = std::min(list.find('\n', at), list.size());
        ++number;
        if (firstWordIs(list.substr(at, end - at), "message")) {
            if (!next(at)) return false;
            begin = std::min(end + 1, list.size());
            firstLine = number + 1;
        }
        at = end + 1;
    }
    return next(list.size());
}

}  // namespace

bool readSessionMessages(const SessionFile& file) {
    return forEachSessionMessage(file, [](MessageInfo&, size_t) { return true; });
}

int runSessionMessages(void* library, const std::string& handler, const SessionFile& file,
                       const SessionEnvelope& envelope) {
    auto run = reinterpret_cast<RunSessionMessage>(dlsym(library, "archmgr_run_session_message"));
    if (!run) {
        printLine(stderr, "archmgr: the library has no entry point archmgr_run_session_message");
        return exitstatus::kFailed;
    }
    void* session = std::calloc(1, kSessionObjectSize);
    if (!session) {
        printLine(stderr, "archmgr: no memory for the session object");
        return exitstatus::kFailed;
    }
    long long result = 0;
    if (run(kBegin, session, nullptr, &result) != 0) {
        std::free(session);
        printLine(stderr, "archmgr: the session could not begin; see Pelgrith.log");
        return exitstatus::kFailed;
    }
    printLine(stdout, "session begin: {}", result != 0);
    int status = exitstatus::kAnswered;
    // Each message is made, sent and let go before the next is made.
    const bool read = forEachSessionMessage(file, [&](MessageInfo& info, size_t number) {
        info.userId = envelope.userId;
        info.userName = envelope.userName;
        info.browserSessionId = envelope.browserSessionId;
        if (run(handler.c_str(), session, &info, &result) != 0) {
            printLine(stderr, "archmgr: the handler {} failed on message {}; see Pelgrith.log", handler,
                      number);
            status = exitstatus::kFailed;
            return false;
        }
        std::string replies;
        if (!describeReplies(info.socket.received(), replies)) {
            printLine(stderr, "archmgr: the replies to message {} do not decode: {}", number, replies);
            status = exitstatus::kFailed;
            return false;
        }
        printLine(stdout, "message {} to {}: handler result {}", number, handler, result != 0);
        printLines(stdout,
                   info.socket.received().empty() ? "(no reply: the result is the answer)\n" : replies);
        if (const char* why = whyAlwaysFalse(handler); why && !result) printLine(stdout, "({})", why);
        if (!result || repliesCarryAnError(info.socket.received())) status = exitstatus::kRefused;
        return true;
    });
    // The file read through before the session began; a message that stopped the run failed it.
    if (!read) status = exitstatus::kFailed;
    // The end call frees the session object that the begin call took in.
    if (run(kEnd, session, nullptr, &result) != 0) {
        printLine(stderr, "archmgr: the session could not end; see Pelgrith.log");
        return exitstatus::kFailed;
    }
    printLine(stdout, "session end: {}", result != 0);
    return status;
}
