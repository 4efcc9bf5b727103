#include "SessionRun.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "Answers.h"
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

bool isSessionHandler(const std::string& handlerList, const std::string& name) {
    std::istringstream lines(handlerList);
    std::string line;
    while (std::getline(lines, line))
        if (line == "session " + name) return true;
    return false;
}

std::vector<std::string> sessionMessages(const std::string& recordList) {
    std::vector<std::string> messages(1);
    std::istringstream lines(recordList);
    std::string line;
    while (std::getline(lines, line)) {
        if (firstWordIs(line, "message")) {
            messages.emplace_back();
            continue;
        }
        messages.back() += line + "\n";
    }
    return messages;
}

int runSessionFile(void* library, const std::string& handler, const std::string& fileName,
                   const std::string& recordList, const SessionEnvelope& envelope) {
    auto run = reinterpret_cast<RunSessionMessage>(dlsym(library, "archmgr_run_session_message"));
    if (!run) {
        std::fprintf(stderr, "archmgr: the library has no entry point archmgr_run_session_message\n");
        return exitstatus::kFailed;
    }
    // Every message is read before the session begins: a file that does not parse sends nothing.
    const std::vector<std::string> texts = sessionMessages(recordList);
    std::vector<std::unique_ptr<MessageInfo>> messages;
    for (size_t i = 0; i < texts.size(); ++i) {
        auto info = std::make_unique<MessageInfo>();
        info->userId = envelope.userId;
        info->userName = envelope.userName;
        info->browserSessionId = envelope.browserSessionId;
        info->setRequestHandle(envelope.requestHandle);
        std::string why;
        if (parseRecordList(texts[i], *info, why) != 0) {
            std::fprintf(stderr, "archmgr: %s, message %zu: %s\n", fileName.c_str(), i + 1, why.c_str());
            return exitstatus::kFailed;
        }
        messages.push_back(std::move(info));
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
