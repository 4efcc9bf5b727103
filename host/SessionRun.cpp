#include "SessionRun.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "Answers.h"
#include "PrintableName.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyDescription.h"

namespace {

using RunSessionMessage = int (*)(const char*, void*, MessageInfo*, long long*);

constexpr const char* kBegin = "onMsgGUIBeginArchiveGroup";
constexpr const char* kEnd = "onMsgGUIEndArchiveGroup";
// The session object the host hands to the session's calls; its contents are the host's.
constexpr size_t kSessionObjectSize = 64;

bool firstWordIs(const std::string& line, const std::string& word) {
    std::istringstream in(line);
    std::string first;
    return (in >> first) && first == word;
}

}  // namespace

bool readSessionMessages(const std::string& fileName, const std::string& recordList, uint64_t requestHandle,
                         SessionMessages& messages) {
    std::istringstream lines(recordList);
    std::string line, text;
    int number = 0, firstLine = 1;
    // Reads the text gathered so far as the next message.
    auto read = [&] {
        auto info = std::make_unique<MessageInfo>();
        info->setRequestHandle(requestHandle);
        std::string why;
        if (parseRecordList(text, *info, why, firstLine) != 0) {
            std::fprintf(stderr, "archmgr: %s, message %zu: %s\n", printableName(fileName).c_str(),
                         messages.size() + 1, why.c_str());
            return false;
        }
        messages.push_back(std::move(info));
        return true;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!firstWordIs(line, "message")) {
            text += line + "\n";
            continue;
        }
        if (!read()) return false;
        text.clear();
        firstLine = number + 1;
    }
    return read();
}

int runSessionMessages(void* library, const std::string& handler, SessionMessages& messages,
                       const SessionEnvelope& envelope) {
    auto run = reinterpret_cast<RunSessionMessage>(dlsym(library, "archmgr_run_session_message"));
    if (!run) {
        std::fprintf(stderr, "archmgr: the library has no entry point archmgr_run_session_message\n");
        return exitstatus::kFailed;
    }
    for (const std::unique_ptr<MessageInfo>& info : messages) {
        info->userId = envelope.userId;
        info->userName = envelope.userName;
        info->browserSessionId = envelope.browserSessionId;
    }

    void* session = std::calloc(1, kSessionObjectSize);
    if (!session) {
        std::fprintf(stderr, "archmgr: no memory for the session object\n");
        return exitstatus::kFailed;
    }
    long long result = 0;
    if (run(kBegin, session, nullptr, &result) != 0) {
        std::free(session);
        std::fprintf(stderr, "archmgr: the session could not begin; see Pelgrith.log\n");
        return exitstatus::kFailed;
    }
    std::printf("session begin: %s\n", result ? "true" : "false");
    int status = exitstatus::kAnswered;
    for (size_t i = 0; i < messages.size() && status != exitstatus::kFailed; ++i) {
        MessageInfo& info = *messages[i];
        const int rc = run(handler.c_str(), session, &info, &result);
        if (rc != 0) {
            std::fprintf(stderr, "archmgr: the handler %s failed on message %zu; see Pelgrith.log\n",
                         handler.c_str(), i + 1);
            status = exitstatus::kFailed;
            break;
        }
        std::string replies;
        if (!describeReplies(info.socket.received(), replies)) {
            std::fprintf(stderr, "archmgr: the replies to message %zu do not decode: %s\n", i + 1,
                         replies.c_str());
            status = exitstatus::kFailed;
            break;
        }
        std::printf("message %zu to %s: handler result %s\n", i + 1, handler.c_str(),
                    result ? "true" : "false");
        std::printf("%s", info.socket.received().empty() ? "(no reply: the result is the answer)\n"
                                                         : replies.c_str());
        if (const char* why = whyAlwaysFalse(handler); why && !result) std::printf("(%s)\n", why);
        if (!result || repliesCarryAnError(info.socket.received())) status = exitstatus::kRefused;
    }
    // The end call frees the session object that the begin call took in.
    if (run(kEnd, session, nullptr, &result) != 0) {
        std::fprintf(stderr, "archmgr: the session could not end; see Pelgrith.log\n");
        return exitstatus::kFailed;
    }
    std::printf("session end: %s\n", result ? "true" : "false");
    return status;
}
