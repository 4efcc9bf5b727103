// Where the master key of the password encryption is kept, and its changes: reset of the encryption key,
// moving the master key into a key file or back, a new key file path, rotation. Only a user who may
// configure the server reads or changes it; the key file path resolves under the key files folder
// (KeyFilePaths.h), and whether a path exists is tested only for such a user.
#include <string>

#include "Db/Proc/archGetTwPwdV5EncryptionInfo.h"
#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "operations/KeyRequests.h"
#include "core/support/AuditParams.h"
#include "host/security/EvSecurityCheck.h"
#include "managers/ArchiveManagerKH.h"
#include "messages/App/TwPwdV5Configuration.h"
#include "operations/KeyFilePaths.h"

using namespace requestframe;

namespace {

// Error for a user who may not configure the server, and error for a key file path that is missing
// or does not resolve.
constexpr long long kNotAllowed = 0x230001d3, kNoKeyFile = 0x500000d9;

// Whether the user may configure the server; else the error is set and logged.
bool mayConfigureServer(EvArchMgrXML& handler, const char* tag) {
    // The locale is passed shifted left by 48 bits.
    EvSecurityCheck check(static_cast<long long>(handler.m_localeId) << 48);
    if (check.canManageKeelhall(static_cast<unsigned long long>(handler.m_userId), 2)) return true;
    handler.m_errorCode = kNotAllowed;
    // The checker's own text becomes the response's error text.
    handler.m_errorText = check.getResponseString();
    handler.m_event.Error(tag, "User doesn't have permissions to configure TWPassword V5 encryption. Error [%s].",
                          handler.m_errorText.c_str());
    return false;
}

}  // namespace

bool EvArchMgrXML::onMsgGetTwPwdV5Configuration(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgGetTwPwdV5Configuration";
    App::GetTwPwdV5ConfigurationReq request;
    App::GetTwPwdV5ConfigurationResp response;
    // The branch is empty because readKeyRequest has already logged the failure and set the error,
    // and the error response is built below.
    if (!readKeyRequest(*this, kTag, xml, request)) {
    } else {
        readHeader(*this, request.header);
        if (mayConfigureServer(*this, kTag)) {
            ArchGetTwPwdV5EncryptionInfo info(nullptr);
            info.setValues("");
            // Any nonzero result is an error, and the response then carries no configuration
            // fields.
            if (int rc = getOneRow(&info, false, -1, 0)) {
                m_event.Error(kTag, "Error: Failed to get TWPassword V5 encryption info. Error [%d].", rc);
                m_errorCode = 0x23000ab1;
            } else {
                const ArchGetTwPwdV5EncryptionInfo_t& row = *info.getDataPtr();
                // Only the value 1 counts as moved to a file, and only then is the path, taken
                // from o_MasterKeyId, reported.
                const bool inFile = row.o_IsMasterKeyMovedToFile == 1;
                response.keyProviderName.set(row.o_KeyProviderName);
                response.inKeyFile.set(inFile ? 1 : 0);
                response.keyFilePath.set(inFile ? row.o_MasterKeyId : "");
            }
        }
    }
    // Every error set earlier, by the read, the right check or the query, reaches the response
    // here.
    if (m_errorCode != 0) {
        App::GenericResp& block = response.response.edit();
        block.errorCode.set(getErrorCodesForXMLResp(static_cast<int>(m_errorCode)));
        block.errorMessage.set(getErrorString());
    }
    // On failure the text is cleared, so the request is never sent back as the response.
    if (response.serialize(xml) != 0) {
        m_event.Error(kTag, "Serialization failed");
        xml.clear();
        return false;
    }
    return m_errorCode == 0;
}

namespace {

// The folder that holds a key file path, "." for a file of the key folder itself.
std::string keyFileFolder(const std::string& path) {
    // For example, "sub/master.key" gives "sub", "master.key" gives "." and "/master.key" gives
    // "/".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool EvArchMgrXML::onMsgSetTwPwdV5Configuration(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgSetTwPwdV5Configuration";
    App::SetTwPwdV5ConfigurationReq request;
    if (!readKeyRequest(*this, kTag, xml, request)) {
        dumpResponse(xml, nullptr);
        return false;
    }
    readHeader(*this, request.header);
    // Number ranges and the right are checked before any path is touched, so paths are probed only
    // for a user who may configure the server.
    if (!requestNumbersFit(*this, kTag, request) || !mayConfigureServer(*this, kTag)) {
        dumpResponse(xml, nullptr);
        return false;
    }
    // The move into a file needs the value 1; the value 0 moves the key back, as tested below.
    const bool intoFile = request.moveToFile.isSet() && request.moveToFile.get() == 1;
    const bool changePath = request.changePath.isSet() && request.changePath.get() != 0;
    std::string path;
    if (intoFile || changePath) {
        const std::string asked = request.keyFilePath.get();
        // The path is resolved before the checks, and each failing check clears it, so the one
        // test below catches every case.
        path = resolveKeyFilePath(asked);
        // A missing path is only logged here; the error is set below.
        if (asked.empty()) {
            m_event.Error(kTag, "Error: Missing file path, specify file path to move key to file or changing file path");
        } else if (changePath && !keyFileExists(asked)) {
            m_event.Error(kTag,
                          "Error: Failed to access key file [%s]. Please check if given key file path is correct and "
                          "accessible by Tarnwell services.",
                          asked.c_str());
            path.clear();
        } else if (!keyFolderExists(changePath ? keyFileFolder(asked) : asked)) {
            // The key file found, its folder is checked too.
            m_event.Error(kTag,
                          "Error: Failed to access folder [%s]. Please check if given folder path is correct and "
                          "accessible by Tarnwell services.",
                          asked.c_str());
            // Reached when a move into a file names something that is not an existing folder, or
            // when the folder of a new file path does not resolve as a folder.
            path.clear();
        }
        if (asked.empty() || path.empty()) {
            // Every path failure gives the same error, carrying the path as asked.
            setError(*this, kNoKeyFile, asked);
            dumpResponse(xml, nullptr);
            return false;
        }
    }
    // Every change below runs in this transaction, m_tran.
    if (!startTransaction()) {
        dumpResponse(xml, nullptr);
        return false;
    }
    ArchiveManagerKH manager(nullptr);
    // Each failing step logs its code, builds the event message from that code and the provider
    // name, writes the response and makes the handler return false.
    auto failed = [&](const char* line, int rc, const char* provider) {
        m_event.Error(kTag, line, rc);
        SetEventMsgArgs args;
        args.setErrorCode(rc).setKeyProviderName(provider);
        // Only this provider name marks the failure with the rotation sub-operation.
        if (provider && std::string(provider) == "TARNWELL") args.setSubOperation(XML_SUBOP_ROTATE_MASTER_KEYS);
        setEvMessageAndCodeFromErrorCode(args);
        dumpResponse(xml, nullptr);
        return false;
    };
    // The steps run in a fixed order: reset, then the move or the path change, then rotation.
    const bool reset = request.resetKey.isSet() && request.resetKey.get() != 0;
    if (reset) {
        if (int rc = manager.resetTwPwdV5EncKey(m_tran))
            return failed("Error: Failed to reset TWPassword V5 encryption info. Error [%d].", rc, "TARNWELL");
    }
    int moved = 0;  // the audit parameter of the move or path change
    // The move runs when moveToFile is set and either goes into a file with a resolved path or has
    // the value 0. Any other value falls through to the path change.
    if (request.moveToFile.isSet() && ((intoFile && !path.empty()) || request.moveToFile.get() == 0)) {
        if (int rc = manager.moveTwPwdV5MasterKey(intoFile, path, m_tran))
            return failed("Error: Failed to move TWPassword V5 encryption key. Error [%d].", rc, nullptr);
        // A nonzero value marks that a move or path change happened, and it names which one for
        // the record.
        moved = intoFile ? 0x55000612 : 0x55000611;
    } else if (changePath) {
        if (int rc = manager.changeTwPwdV5MasterKeyFilePath(path, m_tran))
            return failed("Error: Failed to change TWPassword V5 encryption key file path. Error [%d].", rc, nullptr);
        moved = 0x55000610;
    }
    const bool rotate = request.rotate.isSet() && request.rotate.get() != 0;
    if (rotate) {
        std::string provider;
        // Rotation fills in the provider name, which the failure message then uses.
        if (int rc = manager.rotateTwPwdV5MasterKey(request.rotationInput.get(), provider, m_tran))
            return failed("Error: Failed to rotate TWPassword V5 encryption master key. Error [%d].", rc,
                          provider.c_str());
    }
    // The record is written only when some step changed something, with one parameter for each
    // step that ran.
    if (reset || moved || rotate) {
        m_audit.setGUIAuditOperation(0x54000237, static_cast<std::int32_t>(m_userId));
        if (reset) addAuditParam(m_audit, m_eventMessage, 0x55000613);
        if (moved) addAuditParam(m_audit, m_eventMessage, moved);
        if (rotate) addAuditParam(m_audit, m_eventMessage, 0x55000571);
        // If the record cannot be written, the handler answers with an error and returns false.
        if (!changeRecordWritten(*this, m_audit.guiAudit(0), kTag)) {
            dumpResponse(xml, nullptr);
            return false;
        }
    }
    // The response is written on success too, and the result follows the error code left at the
    // end.
    dumpResponse(xml, nullptr);
    return m_errorCode == 0;
}
