// The translation of the storage-policy manager client's return codes into event message ids and texts.
#include <algorithm>
#include <array>
#include <vector>

#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"

namespace {

// Which operations a code row applies to, as ruleHolds tests them: Op0 the key-provider operation,
// Op1Or2 create policy or create copy, the Not forms their complements.
enum class OpRule { Any, Op0, OpNot0, Op1Or2, OpNot1Or2 };
// The arguments of a row's text, taken in the row's order from SetEventMsgArgs by argText.
enum class Arg { Policy, Copy, KeyProvider, Message };

// A row matches when both its return code and its rule hold; each code has either one Any row or
// two rows with complementary rules, so at most one row matches.
struct CodeRow {
    int returnCode;
    OpRule rule;
    int eventId;
    std::vector<Arg> textArgs;  // empty: the error text is left as it is
};

struct SubOperationRow {
    XmlSubOperation subOperation;
    int eventId;
    std::vector<Arg> textArgs;
};

using enum Arg;

// clang-format off
const std::vector<CodeRow> kCodeRows = {
    {2, OpRule::Op1Or2, 0x4100002f, {}},
    {2, OpRule::OpNot1Or2, 0x50000012, {}},
    {166, OpRule::Any, 0x500000b9, {}},
    {167, OpRule::Any, 0x500000b8, {KeyProvider}},
    {168, OpRule::Any, 0x500000ba, {}},
    {169, OpRule::Any, 0x500000bc, {}},
    {171, OpRule::Any, 0x500000be, {}},
    {175, OpRule::Any, 0x500000c2, {}},
    {176, OpRule::Op0, 0x500000db, {}},
    {176, OpRule::OpNot0, 0x500000c4, {Policy, Copy}},
    {177, OpRule::Op0, 0x500000dc, {KeyProvider}},
    {177, OpRule::OpNot0, 0x500000c5, {Policy, Copy, KeyProvider}},
    {178, OpRule::Op0, 0x500000dd, {KeyProvider}},
    {178, OpRule::OpNot0, 0x0d0000bf, {Policy, Copy}},
    {180, OpRule::Any, 0x500000c7, {}},
    {181, OpRule::Op0, 0x500000de, {KeyProvider}},
    {181, OpRule::OpNot0, 0x500000c8, {KeyProvider, Policy, Copy}},
    {182, OpRule::Op0, 0x500000e0, {KeyProvider}},
    {182, OpRule::OpNot0, 0x500000c9, {KeyProvider, Policy, Copy}},
    {184, OpRule::Any, 0x23000b2b, {}},
    {191, OpRule::Op0, 0x500000da, {KeyProvider}},
    {191, OpRule::OpNot0, 0x500000d5, {Policy, Copy, KeyProvider}},
    {205, OpRule::Any, 0x500000e6, {KeyProvider}},
    {206, OpRule::Any, 0x500000e5, {KeyProvider, Message}},
    {207, OpRule::Op0, 0x500000e8, {KeyProvider}},
    {207, OpRule::OpNot0, 0x500000e7, {Policy, Copy, KeyProvider}},
    {215, OpRule::Op0, 0x500000f6, {KeyProvider}},
    {215, OpRule::OpNot0, 0x500000f5, {Policy, Copy, KeyProvider}},
    {216, OpRule::Op0, 0x500000f4, {KeyProvider}},
    {216, OpRule::OpNot0, 0x500000f3, {Policy, Copy, KeyProvider}},
    {217, OpRule::Op0, 0x500000f2, {KeyProvider}},
    {217, OpRule::OpNot0, 0x500000f1, {Policy, Copy, KeyProvider}},
};

// Every other return code goes by the sub-operation.
const std::vector<SubOperationRow> kSubOperationRows = {
    {XML_SUBOP_SET_COPY_KEY_PAIR, 0x500000bf, {Copy, Policy}},
    {XML_SUBOP_ROTATE_MASTER_KEYS, 0x500000bb, {}},
    {XML_SUBOP_CREATE_COPY, 0x23000150, {Copy, Policy}},
};
// Event id used when neither table matches; the error text is then left as it is.
constexpr int kOtherSubOperation = 0x50000006;
// clang-format on

bool ruleHolds(OpRule rule, XmlOperation op) {
    switch (rule) {
        case OpRule::Any:
            return true;
        case OpRule::Op0:
            return op == XML_OP_KEY_PROVIDER;
        case OpRule::OpNot0:
            return op != XML_OP_KEY_PROVIDER;
        case OpRule::Op1Or2:
            return op == XML_OP_CREATE_STORAGE_POLICY || op == XML_OP_CREATE_COPY;
        case OpRule::OpNot1Or2:
            return op != XML_OP_CREATE_STORAGE_POLICY && op != XML_OP_CREATE_COPY;
    }
    // Reached only for a value outside the enumerators, which matches no row.
    return false;
}

const char* argText(Arg arg, const SetEventMsgArgs& a) {
    switch (arg) {
        case Policy:
            return a.storagePolicyName;
        case Copy:
            return a.copyName;
        case KeyProvider:
            return a.keyProviderName;
        case Message:
            return a.errorMsg;
    }
    return nullptr;
}

}  // namespace

void EvArchMgrXML::setEvMessageAndCodeFromErrorCode(const SetEventMsgArgs& args) {
    // Trace: code 176 with the key-provider operation matches the Op0 row, event 0x500000db with
    // no arguments, so only m_errorCode changes; with any other operation, the OpNot0 row gives
    // 0x500000c4 and a text built from the policy and copy names.
    int eventId = kOtherSubOperation;
    const std::vector<Arg>* textArgs = nullptr;
    auto code = std::find_if(kCodeRows.begin(), kCodeRows.end(), [&args](const CodeRow& r) {
        return r.returnCode == args.errorCode && ruleHolds(r.rule, args.operation);
    });
    // A matching code row takes precedence over the sub-operation rows, even when it has no text
    // arguments.
    if (code != kCodeRows.end()) {
        eventId = code->eventId;
        textArgs = &code->textArgs;
    } else {
        auto sub =
            std::find_if(kSubOperationRows.begin(), kSubOperationRows.end(),
                         [&args](const SubOperationRow& r) { return r.subOperation == args.subOperation; });
        if (sub != kSubOperationRows.end()) {
            eventId = sub->eventId;
            textArgs = &sub->textArgs;
        }
    }
    m_errorCode = eventId;
    // The code is always set; without text arguments, m_errorText keeps whatever it held.
    if (!textArgs || textArgs->empty()) return;
    ArgumentInfo list;
    // Arguments are added in the row's order, e.g. code 181 outside the key-provider operation
    // passes key provider, policy, copy.
    for (Arg arg : *textArgs) EvAddArgument(list, argText(arg, args));
    char text[1024] = "";
    // The 1024-byte buffer bounds the formatted text.
    EvGetLocTextList(static_cast<unsigned long>(eventId), text, sizeof text, m_localeId, &list);
    m_errorText = text;
}
