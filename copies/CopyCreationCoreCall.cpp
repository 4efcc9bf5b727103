// Copy creation: the core create call of the storage-policy manager client, and its refusals as the
// handler's error.
#include <algorithm>
#include <array>

#include "copies/CopyCreation.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"

namespace copies {

namespace {

// What the catalogue text of a refusal names.
enum class RefusalArguments { None, CopyAndPolicy, CopyAndLimits };

// One row of the refusal table: a nonzero return code of createArchGroupCopy, the catalogue event
// that answers it, and which values fill that event's text.
struct CreateRefusal {
    int returnCode;
    long long eventId;
    RefusalArguments arguments;
};

// clang-format off
constexpr std::array<CreateRefusal, 17> kCreateRefusals = {{
    {2, 0x4100002F, RefusalArguments::None},
    {7, 0x230000C0, RefusalArguments::CopyAndPolicy},
    {10, 0x23000151, RefusalArguments::CopyAndPolicy},
    {74, 0x2300051F, RefusalArguments::None},
    {83, 0x230004FF, RefusalArguments::CopyAndPolicy},
    {84, 0x23000500, RefusalArguments::CopyAndPolicy},
    {86, 0x2300051A, RefusalArguments::None},
    {87, 0x2300051B, RefusalArguments::None},
    {109, 0x23000771, RefusalArguments::CopyAndPolicy},
    {187, 0x500000D3, RefusalArguments::None},
    {189, 0x500000D4, RefusalArguments::None},
    {190, 0x500000D2, RefusalArguments::CopyAndLimits},
    {208, 0x23000DDF, RefusalArguments::CopyAndPolicy},
    {209, 0x23000DDD, RefusalArguments::CopyAndPolicy},
    {210, 0x23000DE0, RefusalArguments::CopyAndPolicy},
    {211, 0x23000DDE, RefusalArguments::CopyAndPolicy},
    {0x1000000A, 0x2300003D, RefusalArguments::None},
}};
// clang-format on

// The two numbers the text of return code 190 names.
constexpr int kRefusalLimit1 = 14;
constexpr int kRefusalLimit2 = 10;

}  // namespace

// Runs the manager's create call with m_args and m_ret; the later creation steps read the new
// copy's id from m_ret.copyId. Any nonzero code leaves an error on the handler and returns false.
bool CopyCreation::createCopy() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    // An unset switch passes false, whatever value the field holds.
    const bool option = copy.managerCreateSwitch.isSet() && copy.managerCreateSwitch.get() != 0;
    const int rc = m_manager.createArchGroupCopy(&m_args, &m_ret, copy.managerCreateText.get(), option);
    if (rc == 0) return true;

    // The 17 return codes in the table are all different, so the row found is the only one that
    // fits. For example, rc 84 finds the row with event 0x23000500 and CopyAndPolicy.
    const auto refusal = std::find_if(kCreateRefusals.begin(), kCreateRefusals.end(),
                                      [rc](const CreateRefusal& row) { return row.returnCode == rc; });
    // A code missing from the table goes to the handler's generic mapping, together with the
    // create operation and sub-operation and the policy, copy and key-provider names it can use in
    // the message.
    if (refusal == kCreateRefusals.end()) {
        h.setEvMessageAndCodeFromErrorCode(SetEventMsgArgs()
                                               .setErrorCode(rc)
                                               .setOperation(XML_OP_CREATE_COPY)
                                               .setSubOperation(XML_SUBOP_CREATE_COPY)
                                               .setStoragePolicyName(m_policyName.c_str())
                                               .setCopyName(m_args.name.c_str())
                                               .setKeyProviderName(m_args.keyProviderName.c_str()));
        return false;
    }
    // The row picks the overload of setCatalogueError. For example, rc 190 sets event 0x500000D2
    // with the copy name, 14 and 10; rc 2 sets 0x4100002F with no arguments.
    switch (refusal->arguments) {
        case RefusalArguments::None:
            setCatalogueError(h, refusal->eventId);
            break;
        case RefusalArguments::CopyAndPolicy:
            setCatalogueError(h, refusal->eventId, m_args.name, m_policyName);
            break;
        case RefusalArguments::CopyAndLimits:
            setCatalogueError(h, refusal->eventId, m_args.name, kRefusalLimit1, kRefusalLimit2);
            break;
    }
    return false;
}

}  // namespace copies
