// What the storage-policy manager client returned and about what, for turning its return code into an
// event message id and text (EvArchMgrXML::setEvMessageAndCodeFromErrorCode). The texts are borrowed:
// they must live until the translation has run.
#pragma once

#include <cstdint>

enum XmlOperation : int32_t {
    XML_OP_KEY_PROVIDER = 0,
    XML_OP_CREATE_STORAGE_POLICY = 1,
    XML_OP_CREATE_COPY = 2,
    XML_OP_UPDATE_COPY = 4,
};

enum XmlSubOperation : int32_t {
    XML_SUBOP_NONE = 0,
    XML_SUBOP_SET_COPY_KEY_PAIR = 1,
    XML_SUBOP_ROTATE_MASTER_KEYS = 2,
    XML_SUBOP_CREATE_COPY = 3,
};

struct SetEventMsgArgs {
    int32_t errorCode = 0;
    XmlOperation operation = XML_OP_KEY_PROVIDER;
    XmlSubOperation subOperation = XML_SUBOP_NONE;
    const char* storagePolicyName = nullptr;
    const char* copyName = nullptr;
    const char* keyProviderName = nullptr;
    const char* errorMsg = nullptr;

    SetEventMsgArgs& setErrorCode(int32_t code) {
        errorCode = code;
        return *this;
    }
    SetEventMsgArgs& setOperation(XmlOperation op) {
        operation = op;
        return *this;
    }
    SetEventMsgArgs& setSubOperation(XmlSubOperation subOp) {
        subOperation = subOp;
        return *this;
    }
    SetEventMsgArgs& setStoragePolicyName(const char* name) {
        storagePolicyName = name;
        return *this;
    }
    SetEventMsgArgs& setCopyName(const char* name) {
        copyName = name;
        return *this;
    }
    SetEventMsgArgs& setKeyProviderName(const char* name) {
        keyProviderName = name;
        return *this;
    }
    SetEventMsgArgs& setErrorMsg(const char* message) {
        errorMsg = message;
        return *this;
    }
};
