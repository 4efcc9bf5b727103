// Encryption key providers: add, modify, delete and list, with the checks of a new provider by its type.
// Secrets never leave the request in the clear: the request is logged and audited masked, the stored
// properties carry no passphrase or password, and plain passphrases are wiped after use. Files the request
// names are looked for only under the key files folder (KeyFilePaths.h).
#include <sodium.h>

#include <cstdlib>
#include <string>

#include "Db/CursorWrapper.h"
#include "Db/Proc/archAddEncKeyProvider.h"
#include "Db/Proc/archDeleteEncKeyProvider.h"
#include "Db/Proc/archGetEncKeyProvider.h"
#include "Db/Proc/archModifyEncKeyProvider.h"
#include "Db/Tbl/App_CloudVendorRegion.h"
#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/StoredNames.h"
#include "core/support/AuditParams.h"
#include "core/support/TwEntityType.h"
#include "core/util/SecretMask.h"
#include "host/security/EvSecurityNew.h"
#include "host/security/TWPassword.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/INIFileReader.h"
#include "messages/App/EncKeyProviderRequests.h"
#include "messages/App/GetEncKeyProvidersResp.h"
#include "operations/KeyFilePaths.h"
#include "operations/KeySecrets.h"

using namespace requestframe;

namespace {

// Provider type numbers. validateNewKeyProvider accepts only the range kBuiltIn through
// kPassphrase.
constexpr int kBuiltIn = 1, kKmip = 2, kAwsKms = 3, kAzureKeyVault = 4, kSafeNet = 5, kPassphrase = 6;
// The same right number serves the add check (made without an entity) and the per-provider check
// in mayChangeProvider.
constexpr int kKeyProviderRight = 1;
constexpr long long kUnreadable = 0x230004a4, kSecurityFailed = 0x50000012, kDatabaseFailed = 0x23000ab1;
constexpr long long kNoFile = 0x500000d9, kBadClient = 0x500000d1, kBadAws = 0x500000d7, kBadRegion = 0x23000af9;
constexpr long long kNotDeciphered = 0x23000205, kBadProvider = 0x500000b8;

// The answer of add and modify: the generic block after the transaction ended, and the passphrase the
// server made (enciphered) when there is one.
void writeKeyProviderResponse(EvArchMgrXML& handler, std::string& xml, const std::string& madePassphrase) {
    // dumpResponse builds the generic block from the handler's current error state; the block is
    // then wrapped in the key provider answer.
    App::GenericResp block;
    std::string generic;
    handler.dumpResponse(generic, &block);
    App::GenericKeyProviderResp response;
    response.response.set(block);
    // The passphrase goes into the answer only when the server made it and no error is set. It is
    // set from c_str, so it ends at the first NUL in the 4096-byte buffer. Here a nonzero result
    // of encrypt means the passphrase is included; a zero result leaves it out.
    if (!madePassphrase.empty() && handler.m_errorCode == 0) {
        std::string enciphered(4096, '\0');
        if (TWPassword().encrypt(madePassphrase.c_str(), enciphered.data(), enciphered.size()) != 0)
            response.passphrase.set(enciphered.c_str());
    }
    // When serialization fails, the answer is left empty rather than holding a partial text.
    if (response.serialize(xml) != 0) {
        handler.m_event.Error("EvArchMgrXML::writeKeyProviderResponse", "Serialization failed");
        xml.clear();
    }
}

// Logs the line and sets only the code, leaving m_errorText as it was; it returns false so that
// callers can return its result.
bool failWith(EvArchMgrXML& handler, const char* tag, long long code, const std::string& logLine) {
    handler.m_event.Error(tag, "%s", logLine.c_str());
    handler.m_errorCode = code;
    return false;
}

// The file must be found under the key files folder; the log says which role failed.
bool fileFound(EvArchMgrXML& handler, const char* tag, const std::string& path, const char* role) {
    // On failure the error carries the path, and the log line names the role twice together with
    // the path.
    if (keyFileExists(path)) return true;
    setError(handler, kNoFile, path);
    handler.m_event.Error(tag,
                          "Error: Failed to access %s [%s]. Please check if given %s path is correct and accessible "
                          "by Tarnwell services.",
                          role, path.c_str(), role);
    return false;
}

// A passphrase given enciphered, as plain text in `plain`; false when it does not decipher.
bool decipherPassphrase(EvArchMgrXML& handler, const char* tag, const std::string& enciphered, std::string& plain,
                        bool old) {
    // The buffer holds 2049 bytes but decrypt is given 2048, so the last byte stays NUL and c_str
    // ends inside the buffer. The buffer is wiped on both paths. plain is not touched on failure.
    std::string buffer(2049, '\0');
    const int ok = TWPassword().decrypt(enciphered.c_str(), buffer.data(), 2048);
    if (ok == 0) {
        wipeSecret(buffer);
        return failWith(handler, tag, kNotDeciphered,
                        old ? "Error. Failed to decrypt old passphrase given by user"
                            : "Error. Failed to decrypt passphrase given by user");
    }
    plain.assign(buffer.c_str());
    wipeSecret(buffer);
    return true;
}

// The clients that receive a passphrase, from the properties.
bool passphraseClients(EvArchMgrXML& handler, const char* tag, const App::EncKeyProviderProperties& properties,
                       ExportPassphraseArgs_t& args) {
    // The first bad client fails the whole list. Clients accepted before it remain in
    // args.clients, where the callers' wipe guards clear their secrets. A client id must be set
    // and greater than 1, and the target path must not be empty.
    for (const App::PassphraseClient& client : properties.passphraseClients.get()) {
        const TwEntities::ClientEntity& ref = client.client.get();
        if (!ref.clientId.isSet() || ref.clientId.get() <= 1)
            return failWith(handler, tag, kBadClient,
                            "Error: Invalid client [" + ref.clientName.get() + "] specified for saving passphrase");
        if (client.target.get().path.get().empty())
            return failWith(handler, tag, kBadClient, "Error: Missing passphrase file path");
        PassphraseClient_t& out = args.clients.emplace_back();
        out.clientId = static_cast<int>(ref.clientId.get());
        out.path = client.target.get().path.get();
        out.userName = client.target.get().account.get().userName.get();
        out.password = client.target.get().account.get().password.get();
    }
    return true;
}

// The right on one provider (entity 178): true when held; else the error is set and logged.
bool mayChangeProvider(EvArchMgrXML& handler, const char* tag, long long providerId) {
    // A nonzero result from the checker means the check could not be made (kSecurityFailed). A
    // completed check that refuses leaves allowed false and leads to kPermissionDenied with the
    // checker's text.
    EvSecurityNew security(nullptr, static_cast<int>(handler.m_localeId));
    bool allowed = false;
    if (security.hasPermissionForUserOnEntity(allowed, kKeyProviderRight, static_cast<unsigned int>(handler.m_userId),
                                              TwEntities::kKeyProviderEntity, providerId) != 0)
        return failWith(handler, tag, kSecurityFailed, "Error: Failed to check security.");
    if (allowed) return true;
    handler.m_errorText = security.getUTF8ErrorMessage();
    return failWith(handler, tag, kPermissionDenied, handler.m_errorText);
}

// The audit record naming the provider, with the parameters that follow it.
bool auditProvider(EvArchMgrXML& handler, const char* tag, int operation, const std::string& name,
                   std::initializer_list<int> flags) {
    // Sets the key provider entity, the operation and the user, then the provider's name. Each
    // flag follows as a further parameter that has no value.
    handler.m_audit.SetEntityParam(TwEntities::kKeyProviderEntity, 0);
    handler.m_audit.setGUIAuditOperation(operation, static_cast<std::int32_t>(handler.m_userId));
    addAuditParam(handler.m_audit, handler.m_eventMessage, 0x55000598, name.c_str());
    for (int flag : flags) addAuditParam(handler.m_audit, handler.m_eventMessage, flag);
    return changeRecordWritten(handler, handler.m_audit.guiAudit(0), tag);
}

// Each passphrase client that the request names by id and by name named as it is stored: the properties
// kept with the provider and the request that its record carries name the client the passphrase goes to.
void nameClientsAsStored(App::EncKeyProvider& provider) {
    // Does nothing when the request has no properties. Only clients with both an id and a name set
    // are renamed; the rest keep what the request gave.
    if (!provider.properties.isSet()) return;
    for (App::PassphraseClient& client : provider.properties.edit().passphraseClients.edit()) {
        TwEntities::ClientEntity& ref = client.client.edit();
        if (ref.clientId.isSet() && ref.clientName.isSet())
            ref.clientName.set(storedClientName(ref.clientId.get(), ref.clientName.get()));
    }
}

// The provider's name as it is stored, read by its id (the user's list of providers, which shows the user
// every provider that the user may change); `fallback` when it is not there. A record, an alert or an
// answer names the provider that the change is made to, whatever name the request gives beside its id.
std::string storedProviderName(EvArchMgrXML& handler, int providerId, const std::string& fallback) {
    // The list is read in the handler's transaction, with selector and option 0. The fallback is
    // returned when the read fails, the XML is null or does not parse, or no listed provider has
    // this id.
    ArchGetEncKeyProvider list(handler.m_tran);
    list.setValues(static_cast<int>(handler.m_userId), providerId, 0, 0);
    if (getOneRow(&list, false, -1, 0) != 0 || list.getDataPtr()->o_keyProvidersXml == nullptr) return fallback;
    App::GetEncKeyProvidersResp providers;
    if (providers.unserialize(list.getDataPtr()->o_keyProvidersXml) != 0) return fallback;
    for (const App::EncKeyProvider& provider : providers.keyProviders.get())
        if (provider.keyProvider.get().keyProviderId.get() == providerId)
            return provider.keyProvider.get().keyProviderName.get();
    return fallback;
}

}  // namespace

// The profile must exist in the INI file named by AWS_SHARED_CREDENTIALS_FILE, and each of the
// three keys under it must be non-empty. Each value is wiped right after its emptiness is tested.
// Failures are only logged; the callers set kBadAws.
bool EvArchMgrXML::verifyAwsCredentials(const std::string& profile) {
    static constexpr const char* kTag = "verifyAwsCredentials";
    const char* file = std::getenv("AWS_SHARED_CREDENTIALS_FILE");
    if (file == nullptr || *file == 0) {
        m_event.Error(kTag, "Error: AWS_SHARED_CREDENTIALS_FILE environment variable is missing");
        return false;
    }
    INIFileReader reader;
    if (!reader.setINIFileName(file) || !reader.sectionExists(profile)) {
        m_event.Error(kTag, "Error: AWS_SHARED_CREDENTIALS_FILE [%s] is missing profile [%s]", file, profile.c_str());
        return false;
    }
    for (const char* key : {"aws_access_key_id", "aws_secret_access_key", "region"}) {
        std::string value = reader.getKeyValue(profile, key);
        const bool empty = value.empty();
        wipeSecret(value);
        if (empty) {
            m_event.Error(kTag, "Error: AWS_SHARED_CREDENTIALS_FILE [%s] is missing %s under profile [%s]", file, key,
                          profile.c_str());
            return false;
        }
    }
    return true;
}

// Checks run in a fixed order: the name, the type, the encryption type and key length (for every
// type but built-in and AWS KMS), then the properties of the type. A valid passphrase provider
// fills args and clears the passphrase from the properties; a valid AWS region adds its regionCode
// to the properties.
bool EvArchMgrXML::validateNewKeyProvider(App::EncKeyProvider& provider, ExportPassphraseArgs_t& args) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgAddEncKeyProvider";
    if (provider.keyProvider.get().keyProviderName.get().empty())
        return failWith(*this, kTag, 0x500000d0, "Error: Key provider name is missing or empty.");
    // Read before isSet is tested, so for an unset type the message shows whatever get returns.
    const long long type = provider.providerType.get();
    if (!provider.providerType.isSet() || type < kBuiltIn || type > kPassphrase)
        return failWith(*this, kTag, 0x500000cf, "Error: Invalid key provider type [" + std::to_string(type) + "].");
    if (type != kBuiltIn && type != kAwsKms) {
        const long long enc = provider.encryptionType.get(), bits = provider.keyLength.get();
        // Azure Key Vault accepts encryption 1001 or 1002 with 2048 or 3072 bits; KMIP, SafeNet
        // and passphrase accept only encryption 3 with 128 or 256 bits. A KMIP request with
        // keyLength 2048, for example, fails with 0x500000cd.
        const bool encOk = provider.encryptionType.isSet() &&
                           (type == kAzureKeyVault ? (enc == 1001 || enc == 1002) : enc == 3);
        if (!encOk)
            return failWith(*this, kTag, 0x500000ce, "Error: Invalid encryption type [" + std::to_string(enc) + "].");
        const bool bitsOk = provider.keyLength.isSet() &&
                            (type == kAzureKeyVault ? (bits == 2048 || bits == 3072) : (bits == 128 || bits == 256));
        if (!bitsOk)
            return failWith(*this, kTag, 0x500000cd, "Error: Invalid key length [" + std::to_string(bits) + "].");
    }
    App::EncKeyProviderProperties& props = provider.properties.edit();
    // Tells the type checks below whether the request carried properties at all.
    const bool hasProps = provider.properties.isSet();
    if (type == kKmip) {
        if (!hasProps || props.host.get().empty() || props.port.get() < 1 || props.certFilePath.get().empty() ||
            props.caCertFilePath.get().empty())
            return failWith(*this, kTag, 0x500000cc,
                            "Error: Invalid or missing configuration [" + props.configuration.get() +
                                "]. Please specify KMIP server details host, port, certFilePath, keyFilePath and "
                                "caCertFilePath.");
        // The three files are checked in this order, and the first one not found stops the check
        // and names its role.
        return fileFound(*this, kTag, props.certFilePath.get(), "certificate file") &&
               fileFound(*this, kTag, props.keyFilePath.get(), "certificate key file") &&
               fileFound(*this, kTag, props.caCertFilePath.get(), "CA certificate file");
    }
    if (type == kSafeNet) {
        if (!hasProps || props.configuration.get().empty())
            return failWith(*this, kTag, 0x500000cc,
                            "Error: Invalid or missing configuration. Please specify SafeNet properties file path [" +
                                props.configuration.get() + "].");
        // The SafeNet configuration is a file path, and keyFileExists is what finds or rejects it.
        if (!keyFileExists(props.configuration.get())) {
            m_event.Error(kTag, "Error: Failed to access configuration file. Please check if given configuration "
                                "file path  correct and accessible by Tarnwell services.");
            setError(*this, kNoFile, props.configuration.get());
            return false;
        }
        return true;
    }
    if (type == kPassphrase) {
        if (!hasProps || props.passphraseClients.get().empty())
            return failWith(*this, kTag, kBadClient,
                            "Error: Missing client infromation for exporting passphrase. Please specify atleast one "
                            "client to export passphrase");
        if (!passphraseClients(*this, kTag, props, args)) return false;
        // The passphrase is optional. A given one is deciphered into args.passphrase and cleared
        // from the properties before they are stored. Without one, the add handler uses the
        // passphrase the procedure returns.
        if (!props.passphrase.get().empty()) {
            if (!decipherPassphrase(*this, "onMsgAddEncKeyProvider", props.passphrase.get(), args.passphrase, false))
                return false;
            props.passphrase.set("");
        }
        return true;
    }
    if (type == kAwsKms) {
        const std::string region = props.regionName.get();
        // Without a region, the configuration names an AWS profile that verifyAwsCredentials must
        // find complete. With neither a region nor a configuration, the region error is raised
        // with an empty region.
        if (region.empty()) {
            if (props.configuration.isSet()) {
                if (verifyAwsCredentials(props.configuration.get())) return true;
                return failWith(*this, kTag, kBadAws, "Error: Invalid AWS credentials");
            }
            m_event.Error(kTag, "Error: Invalid or missing AWS region [%s].", region.c_str());
            setError(*this, kBadRegion, region);
            return false;
        }
        // Once a region is given, an account user name is required as well.
        if (props.account.get().userName.get().empty())
            return failWith(*this, kTag, kBadAws,
                            "Error: Invalid or missing AWS user account credentials [" +
                                props.account.get().userName.get() + "].");
        // The region reaches SQL only as a bound value.
        App_CloudVendorRegion regions(nullptr);
        regions.setIsolationType(4);
        regions.setWhere("RegionName = N'%s'", region.c_str());
        if (getOneRow(&regions, false, -1, 0) != 0) {
            m_event.Error(kTag, "Error: Invalid AWS region [%s].", region.c_str());
            setError(*this, kBadRegion, region);
            return false;
        }
        // The code from the matching region row goes into the properties that are stored with the
        // provider.
        props.regionCode.set(regions.getDataPtr()->RegionCode);
    }
    return true;
}

// Parses the request and checks the right. It then bounds the numbers and masks the request for
// its record before validating by type. The provider is added in a transaction, and a passphrase
// provider has its passphrase exported before the record is written.
bool EvArchMgrXML::onMsgAddEncKeyProvider(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgAddEncKeyProvider";
    App::AddEncKeyProviderReq request;
    if (!readRequest(*this, kTag, xml, request)) {
        m_errorCode = kUnreadable;
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    readHeader(*this, request.header);
    ExportPassphraseArgs_t args;
    // The guard wipes the secrets in args on every return, including those made before args is
    // filled.
    struct Wipe {
        ExportPassphraseArgs_t& a;
        ~Wipe() { wipeSecrets(a); }
    } wipe{args};

    EvSecurityNew security(nullptr, static_cast<int>(m_localeId));
    bool allowed = false;
    if (security.hasPermissionWithoutAssociation(allowed, static_cast<unsigned int>(m_userId), kKeyProviderRight) != 0) {
        failWith(*this, kTag, kSecurityFailed, "Error: Failed to check security.");
        dumpResponse(xml, nullptr);
        return false;
    }
    if (!allowed) {
        m_errorText = security.getUTF8ErrorMessage();
        failWith(*this, kTag, kPermissionDenied, m_errorText);
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    // Every number, also those only stored within the properties (a passphrase client's id).
    if (!requestNumbersFit(*this, kTag, request)) {
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    // BoundedNumbers reads each field into an int. Any value that does not fit clears ok, and
    // refuse then reports it.
    BoundedNumbers numbers;
    App::EncKeyProvider& provider = request.provider.edit();
    // Done before masking, so that the audited request names each client as stored.
    nameClientsAsStored(provider);
    // What the audit keeps of the request: its text with every secret masked.
    const std::string auditedRequest = maskedText(request);
    const int type = numbers.read(provider.providerType, "provider/providerType");
    const int encType = numbers.read(provider.encryptionType, "provider/encryptionType");
    const int keyLength = numbers.read(provider.keyLength, "provider/keyLength");
    if (!numbers.ok()) {
        numbers.refuse(*this, kTag);
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    if (!validateNewKeyProvider(provider, args)) {
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    const std::string name = provider.keyProvider.get().keyProviderName.get();
    std::string propertiesXml, associationsXml;
    // Only the storable form of the properties is serialized.
    if (storableProperties(provider.properties.get()).serialize(propertiesXml) != 0) {
        failWith(*this, kTag, kUnreadable, "Serialize Failed for App::EncKeyProviderProperites.");
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    if (provider.associations.get().serialize(associationsXml) != 0) {
        failWith(*this, kTag, kUnreadable, "Serialize Failed for App::SecurityAssociationForEntityList.");
        dumpResponse(xml, nullptr);
        return false;
    }
    // The transaction starts only after every check and serialization, so a rejected request never
    // opens one.
    if (!startTransaction()) {
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    ArchAddEncKeyProvider procedure(m_tran);
    procedure.setValues(static_cast<int>(m_userId), name.c_str(), type, encType, keyLength, propertiesXml.c_str(),
                        associationsXml.c_str(), m_localeId);
    // A failure can come from two places: the call's own code, which maps to kDatabaseFailed, or
    // the procedure's o_errorCode, whose code and text go into the answer as they are.
    if (int rc = getOneRow(&procedure, false, -1, 0)) {
        m_event.Error(kTag, "Error: Failed to add encryption key proivder [%s]. Error [%d].", name.c_str(), rc);
        m_errorCode = kDatabaseFailed;
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    ArchAddEncKeyProvider_t& row = *procedure.getDataPtr();
    if (row.o_errorCode != 0) {
        m_event.Error(kTag, "Error: Failed to add encryption key proivder [%s]. Error [%d : %s].", name.c_str(),
                      row.o_errorCode, row.o_errorString);
        m_errorCode = row.o_errorCode;
        m_errorText = row.o_errorString;
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    std::string madePassphrase;
    // The file name comes from the procedure. The procedure's passphrase is used, and returned in
    // the answer, only when the user gave none. The row's copy is zeroed at once.
    if (type == kPassphrase) {
        args.keyLength = keyLength;
        args.passphraseFileName = row.o_passphraseFileName;
        if (args.passphrase.empty()) {
            args.passphrase = row.o_passphrase;
            madePassphrase = row.o_passphrase;
        }
        sodium_memzero(row.o_passphrase, sizeof row.o_passphrase);
        // The export is the last step before the commit: a failed export rolls the provider back, and
        // nothing was written to any client.
        std::string exportError;
        ArchiveManagerKH manager(nullptr);
        if (int rc = manager.exportPassphrase(args, exportError)) {
            m_event.Error(kTag, "Error: Failed to export passphrase to clients. Error [%d].", rc);
            // The export's code, the provider's name and the export's text become the event
            // message and error code.
            setEvMessageAndCodeFromErrorCode(
                SetEventMsgArgs().setErrorCode(rc).setKeyProviderName(name.c_str()).setErrorMsg(exportError.c_str()));
            wipeSecret(madePassphrase);
            writeKeyProviderResponse(*this, xml, "");
            return false;
        }
    }
    // The record carries the provider's name and the masked request text that was taken before
    // validation.
    m_audit.SetEntityParam(TwEntities::kKeyProviderEntity, 0);
    m_audit.setGUIAuditOperation(0x540001fc, static_cast<std::int32_t>(m_userId));
    m_eventMessage.SetMessageID(0x55000598, true);
    m_eventMessage << name.c_str();
    m_audit.addGUIAuditParam(m_eventMessage, std::string(), auditedRequest);
    if (!changeRecordWritten(*this, m_audit.guiAudit(0), kTag)) {
        wipeSecret(madePassphrase);
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    // The answer is written while madePassphrase still holds the made passphrase, and it is wiped
    // right after.
    writeKeyProviderResponse(*this, xml, madePassphrase);
    wipeSecret(madePassphrase);
    // Success follows m_errorCode, which the record or the export may have set even on this path.
    return m_errorCode == 0;
}

// Reads the request without logging its input and checks the id range and the right. It then opens
// a transaction, takes the stored name, runs the procedure and writes the record only when the
// procedure succeeds. Every exit answers through dumpResponse.
bool EvArchMgrXML::onMsgDeleteEncKeyProvider(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgDeleteEncKeyProvider";
    App::DeleteEncKeyProviderReq request;
    if (!readRequest(*this, kTag, xml, request, nullptr, kNoInputLog)) {
        m_errorCode = kUnreadable;
        dumpResponse(xml, nullptr);
        return false;
    }
    readHeader(*this, request.header);
    if (!requestNumbersFit(*this, kTag, request)) {
        dumpResponse(xml, nullptr);
        return false;
    }
    const TwEntities::KeyProviderEntity& ref = request.keyProvider.get();
    std::string name = ref.keyProviderName.get();
    // The id must be a positive value that fits in an int, because it is cast to int below.
    if (ref.keyProviderId.get() < 1 || ref.keyProviderId.get() > INT32_MAX) {
        m_event.Error(kTag, "Error: Invalid key provider [%s]", name.c_str());
        setError(*this, kBadProvider, name);
        dumpResponse(xml, nullptr);
        return false;
    }
    const int providerId = static_cast<int>(ref.keyProviderId.get());
    if (!mayChangeProvider(*this, kTag, providerId) || !startTransaction()) {
        dumpResponse(xml, nullptr);
        return false;
    }
    // Read inside the transaction, so the log and the record name the provider as stored rather
    // than as the request names it.
    name = storedProviderName(*this, providerId, name);
    ArchDeleteEncKeyProvider procedure(m_tran);
    procedure.setValues(providerId, m_localeId);
    if (int rc = getOneRow(&procedure, false, -1, 0)) {
        m_event.Error(kTag, "Error: Failed to delete encryption key proivder [%s]. Error [%d].", name.c_str(), rc);
        m_errorCode = kDatabaseFailed;
    } else if (const ArchDeleteEncKeyProvider_t& row = *procedure.getDataPtr(); row.o_errorCode != 0) {
        m_event.Error(kTag, "Error: Failed to delete encryption key proivder [%s]. Error [%d : %s].", name.c_str(),
                      row.o_errorCode, row.o_errorStr);
        m_errorCode = row.o_errorCode;
        m_errorText = row.o_errorStr;
    } else {
        // The answer and the return value follow m_errorCode after the record is written.
        auditProvider(*this, kTag, 0x540001fd, name, {});
    }
    dumpResponse(xml, nullptr);
    return m_errorCode == 0;
}

// On success the cursor's XML is the whole answer, and both 0 and 100 from the cursor count as
// success. Every other path builds an answer with only the generic block and returns false.
bool EvArchMgrXML::onMsgGetEncKeyProviders(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgGetEncKeyProviders";
    App::GetEncKeyProvidersReq request;
    if (!readRequest(*this, kTag, xml, request, nullptr, kNoInputLog)) {
        m_errorCode = kUnreadable;
    } else {
        readHeader(*this, request.header);
        BoundedNumbers numbers;
        const int providerId = numbers.read(request.keyProvider.get().keyProviderId, "keyProvider/keyProviderId");
        const int selector = numbers.read(request.selector, "selector");
        const int option = numbers.read(request.option, "option");
        if (!numbers.ok()) {
            numbers.refuse(*this, kTag);
        } else {
            SprocWrapper<ArchGetEncKeyProvider, ArchGetEncKeyProvider_t> list("onMsgGetEncKeyProviders", nullptr);
            list.getCursor()->setValues(static_cast<int>(m_userId), providerId, selector, option);
            const int rc = list.getXMLFromCursor(xml, nullptr, false, true);
            if (rc == 0 || rc == 100) return true;
            m_event.Error(kTag, "Error: Failed to get encryption key proivders. Error [%d].", rc);
            m_errorCode = kDatabaseFailed;
        }
    }
    App::GetEncKeyProvidersResp response;
    App::GenericResp& block = response.genericResp.edit();
    // The internal code is translated by getErrorCodesForXMLResp before it goes into the answer.
    block.errorCode.set(getErrorCodesForXMLResp(static_cast<int>(m_errorCode)));
    block.errorMessage.set(getErrorString());
    if (response.serialize(xml) != 0) {
        m_event.Error(kTag, "Serialization failed");
        xml.clear();
    }
    return false;
}

// Validates the request, then runs the modify procedure in a transaction. For a passphrase
// provider that rotates, it collects the new clients and the old key files. Master keys are
// rotated when the rotation or the request asks for it. Two records are written, and a rotated
// passphrase is exported last.
bool EvArchMgrXML::onMsgModifyEncKeyProvider(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgModifyEncKeyProvider";
    App::ModifyEncKeyProviderReq request;
    if (!readRequest(*this, kTag, xml, request)) {
        m_errorCode = kUnreadable;
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    readHeader(*this, request.header);
    if (!requestNumbersFit(*this, kTag, request)) {
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    App::EncKeyProvider& provider = request.provider.edit();
    const TwEntities::KeyProviderEntity& ref = provider.keyProvider.get();
    std::string name = ref.keyProviderName.get();
    if (ref.keyProviderId.get() < 1 || ref.keyProviderId.get() > INT32_MAX) {
        m_event.Error(kTag, "Error: Invalid key provider [%s]", name.c_str());
        setError(*this, kBadProvider, name);
        dumpResponse(xml, nullptr);
        return false;
    }
    const int providerId = static_cast<int>(ref.keyProviderId.get());
    BoundedNumbers numbers;
    const int type = numbers.read(provider.providerType, "provider/providerType");
    const int encType = numbers.read(provider.encryptionType, "provider/encryptionType");
    const int keyLength = numbers.read(provider.keyLength, "provider/keyLength");
    // refuse is called once; the next test then stops either on the numbers or on the right.
    if (!numbers.ok()) numbers.refuse(*this, kTag);
    if (!numbers.ok() || !mayChangeProvider(*this, kTag, providerId)) {
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    // The records name the provider as it is stored before the change, and so does the request they carry.
    name = storedProviderName(*this, providerId, name);
    // The request itself is renamed, so the masked text below names the stored provider.
    provider.keyProvider.edit().keyProviderName.set(name);
    nameClientsAsStored(provider);
    const std::string auditedRequest = maskedText(request);
    const App::EncKeyProviderProperties& props = provider.properties.get();
    // Only paths the request gives are checked; empty ones are skipped, unlike the add checks for
    // KMIP.
    for (const auto& [path, role] : {std::pair{props.certFilePath.get(), "certificate file"},
                                     std::pair{props.keyFilePath.get(), "certificate key file"},
                                     std::pair{props.caCertFilePath.get(), "CA certificate file"}})
        if (!path.empty() && !fileFound(*this, kTag, path, role)) {
            writeKeyProviderResponse(*this, xml, "");
            return false;
        }
    std::string propertiesXml, associationsXml;
    // Properties and associations are serialized only when they are set; otherwise the procedure
    // receives empty text.
    if (provider.properties.isSet() && storableProperties(props).serialize(propertiesXml) != 0) {
        failWith(*this, kTag, kUnreadable, "Serialize Failed for App::EncKeyProviderProperites.");
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    if (provider.associations.isSet() && provider.associations.get().serialize(associationsXml) != 0) {
        failWith(*this, kTag, kUnreadable, "Serialize Failed for App::SecurityAssociationForEntityList.");
        dumpResponse(xml, nullptr);
        return false;
    }
    if (!startTransaction()) {
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    ArchModifyEncKeyProvider procedure(m_tran);
    // rotatePassphrase is passed as 1 or 0 whatever value the request holds.
    procedure.setValues(static_cast<int>(m_userId), providerId, request.newName.get().c_str(), encType, keyLength, type,
                        propertiesXml.c_str(), request.rotatePassphrase.get() != 0 ? 1 : 0, associationsXml.c_str(),
                        m_localeId);
    if (int rc = getOneRow(&procedure, false, -1, 0)) {
        m_event.Error(kTag, "Error: Failed to modify encryption key proivder [%s]. Error [%d].", name.c_str(), rc);
        m_errorCode = kDatabaseFailed;
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    ArchModifyEncKeyProvider_t& row = *procedure.getDataPtr();
    if (row.o_errorCode != 0) {
        m_event.Error(kTag, "Error: Failed to modify encryption key proivder [%s]. Error [%d : %s].", name.c_str(),
                      row.o_errorCode, row.o_errorString);
        m_errorCode = row.o_errorCode;
        m_errorText = row.o_errorString;
        writeKeyProviderResponse(*this, xml, "");
        return false;
    }
    // A given configuration is checked after the procedure, by the provider's old type: an AWS
    // profile for AWS KMS, a key file for any other type.
    if (!props.configuration.get().empty()) {
        const bool ok = row.o_oldProviderType == kAwsKms ? verifyAwsCredentials(props.configuration.get())
                                                         : keyFileExists(props.configuration.get());
        if (!ok) {
            if (row.o_oldProviderType == kAwsKms) {
                failWith(*this, kTag, kBadAws, "Error: Invalid AWS credentials");
            } else {
                m_event.Error(kTag,
                              "Error: Failed to access configuration file [%s]. Please check if given configuration "
                              "file path is correct and accessible by Tarnwell services.",
                              props.configuration.get().c_str());
                setError(*this, kNoFile, props.configuration.get());
            }
            writeKeyProviderResponse(*this, xml, "");
            return false;
        }
    }
    ExportPassphraseArgs_t args;
    MasterKeyProps_t masterKeys;
    std::string madePassphrase;
    // From here on, the guard wipes the export arguments, the old master key data and the made
    // passphrase on every return.
    struct Wipe {
        ExportPassphraseArgs_t& a;
        MasterKeyProps_t& m;
        std::string& made;
        ~Wipe() {
            wipeSecrets(a);
            wipeSecrets(m);
            wipeSecret(made);
        }
    } wipe{args, masterKeys, madePassphrase};
    // A rotation happens only when the stored old type is passphrase and the procedure reports
    // that the passphrase rotates.
    const bool rotated = row.o_oldProviderType == kPassphrase && row.o_rotatePassphrase == 1;
    // Every failure from here on zeroes the new passphrase in the row and writes the answer.
    auto fail = [&] {
        sodium_memzero(row.o_newPassphrase, sizeof row.o_newPassphrase);
        writeKeyProviderResponse(*this, xml, "");
        return false;
    };
    if (rotated) {
        args.passphraseFileName = row.o_newPassphraseFileName;
        App::EncKeyProviderProperties newProps, oldProps;
        // A null stored properties text parses as empty text.
        if (newProps.unserialize(row.o_newProperties ? row.o_newProperties : "") != 0 ||
            oldProps.unserialize(row.o_oldProperties ? row.o_oldProperties : "") != 0) {
            failWith(*this, kTag, kUnreadable, "Unserialize Failed: the stored properties of the provider.");
            return fail();
        }
        // The clients come from the new stored properties. Passwords are then taken from the
        // request's clients with a matching id, and a client with no match keeps the password the
        // stored properties give.
        if (!passphraseClients(*this, kTag, newProps, args)) return fail();
        // The stored properties keep no account password: the request's clients bring theirs.
        for (PassphraseClient_t& client : args.clients)
            for (const App::PassphraseClient& given : props.passphraseClients.get())
                if (given.client.get().clientId.get() == client.clientId)
                    client.password = given.target.get().account.get().password.get();
        // The user's deciphered passphrase takes precedence; otherwise the procedure's new
        // passphrase is used and returned in the answer, as in the add handler.
        if (!props.passphrase.get().empty()) {
            if (!decipherPassphrase(*this, "onMsgModifyEncKeyProvider", props.passphrase.get(), args.passphrase,
                                    false))
                return fail();
        } else {
            args.passphrase = row.o_newPassphrase;
            madePassphrase = row.o_newPassphrase;
        }
        sodium_memzero(row.o_newPassphrase, sizeof row.o_newPassphrase);
        // The request's key length when it is set, else the provider's stored old length.
        args.keyLength = provider.keyLength.isSet() ? keyLength : row.o_oldEncKeyLength;
        if (!request.oldPassphrase.get().empty() &&
            !decipherPassphrase(*this, "onMsgModifyEncKeyProvider", request.oldPassphrase.get(),
                                masterKeys.oldPassphrase, true))
            return fail();
        for (const App::PassphraseClient& client : oldProps.passphraseClients.get()) {
            PassphraseClient_t& out = masterKeys.clients.emplace_back();
            out.clientId = static_cast<int>(client.client.get().clientId.get());
            std::string path = client.target.get().path.get();
            // The old file is the old file name alone when the client has no path, else the path,
            // '/', and the name, so that a path "/keys" with the name "p1" gives "/keys/p1".
            out.path = path.empty() ? row.o_oldPassphraseFileName : path + "/" + row.o_oldPassphraseFileName;
            out.userName = client.target.get().account.get().userName.get();
        }
        // A rotated passphrase always rotates the master keys as well.
        request.rotateMasterKeys.set(1);
    }
    ArchiveManagerKH manager(nullptr);
    if (request.rotateMasterKeys.get() != 0) {
        // Runs in the handler's transaction with the provider's id. masterKeys carries the old
        // passphrase and the old client files when a rotation filled them, and is empty otherwise.
        if (int rc = manager.rotateMasterKeysForProvider(providerId, m_tran, masterKeys)) {
            m_event.Error(kTag, "Error: Failed to rotate master keys for key provider [%s]. Error [%d].", name.c_str(),
                          rc);
            setEvMessageAndCodeFromErrorCode(SetEventMsgArgs()
                                                 .setErrorCode(rc)
                                                 .setSubOperation(XML_SUBOP_ROTATE_MASTER_KEYS)
                                                 .setKeyProviderName(name.c_str()));
            return fail();
        }
    }
    // A rotation adds two flag parameters and a master key rotation alone adds one; otherwise the
    // record has only the name.
    if (!auditProvider(*this, kTag, 0x540001fe, name,
                       rotated ? std::initializer_list<int>{0x55000634, 0x55000571}
                       : request.rotateMasterKeys.get() != 0 ? std::initializer_list<int>{0x55000571}
                                                             : std::initializer_list<int>{}))
        return fail();
    // A second, separate record under the add operation that carries the masked request text.
    VuZezAudit diff(nullptr);
    diff.setGUIAuditOperation(0x540001fc, static_cast<std::int32_t>(m_userId));
    m_eventMessage.SetMessageID(0x55000598, true);
    m_eventMessage << name.c_str();
    diff.addGUIAuditParam(m_eventMessage, std::string(), auditedRequest);
    if (!changeRecordWritten(*this, diff.guiAudit(0), kTag)) return fail();
    // The rotated passphrase goes to the clients last, after every change that can fail in the transaction:
    // a failed export rolls the change back before any client holds the new passphrase.
    if (rotated) {
        std::string exportError;
        if (int rc = manager.exportPassphrase(args, exportError)) {
            m_event.Error(kTag, "Error: Failed to export passphrase to clients. Error [%d].", rc);
            setEvMessageAndCodeFromErrorCode(
                SetEventMsgArgs().setErrorCode(rc).setKeyProviderName(name.c_str()).setErrorMsg(exportError.c_str()));
            return fail();
        }
    }
    // The answer carries the made passphrase, if any; the guard wipes it when the function
    // returns.
    writeKeyProviderResponse(*this, xml, madePassphrase);
    return m_errorCode == 0;
}
