// Who may get an answer from a query: the requester's console session must be open, and a query about a
// storage policy (or one of its copies) answers only a user who may see that policy.
#pragma once

#include <string>

class MessageInfo;

namespace queryaccess {

// Whether the envelope's console session is open; when it is not, the refusal (catalogue text 0x41000004
// with the session id) is logged under the tag and put in `refusal`.
bool sessionIsOpen(const MessageInfo& info, const char* tag, std::string* refusal = nullptr);

// Whether the user may see the storage policy: an administrator, or a user with a right on it. On refusal
// the reason is logged under the tag and put in `refusal`.
bool canSeePolicy(unsigned userId, long long requestHandle, long long policyId, const char* tag,
                  std::string* refusal = nullptr);

// The same for a copy: it must be a copy of the policy (of any policy when policyId is 0), and the user
// must see that policy. A copy id of 0 asks about the policy alone.
bool canSeeCopy(unsigned userId, long long requestHandle, long long policyId, long long copyId,
                const char* tag, std::string* refusal = nullptr);

// Whether the user may see the client: an administrator, or a user with a right on it.
bool canSeeClient(unsigned userId, long long requestHandle, long long clientId, const char* tag,
                  std::string* refusal = nullptr);

}  // namespace queryaccess
