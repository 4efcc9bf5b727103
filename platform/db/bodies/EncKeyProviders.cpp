// Stand-ins of the procedures that keep the encryption key providers. A passphrase is made here and handed
// out once, to be exported to the provider's clients; the database keeps no passphrase, only the version
// of the file the latest one went out under.
#include <sodium.h>

#include <cstdio>

#include "db/bodies/BodySupport.h"
#include "host/security/SecurityRights.h"
#include "messages/App/GetEncKeyProvidersResp.h"

namespace archdb {
namespace {

using namespace body;

// The highest accepted provider type, and the only type that gets a passphrase and a passphrase
// version; add accepts types 1 to 6.
constexpr int kPassphraseProvider = 6;

// Refusals, in the error column of the add, modify and delete answers.
enum ProviderRefusal : int {
    // The code goes in column 0 of the answer row, where 0 means success; the refusal text follows
    // in column 1.
    kNoSuchProvider = 1,
    kBadProviderType = 2,
    kNameTaken = 3,
    kTypeChange = 4,
    kEmptyName = 5,
    kProviderInUse = 6,
};

// Fills the single %s of `format` with `a`; text past 1023 characters is cut off by snprintf, and
// a format needs exactly one %s.
std::string describe(const char* format, const std::string& a) {
    char text[1024];
    std::snprintf(text, sizeof text, format, a.c_str());
    return text;
}

// 32 random bytes as 64 hexadecimal digits: the passphrase column holds 64 characters.
std::string newPassphrase() {
    // If libsodium cannot start, the passphrase is an empty string, and the answer carries that
    // instead of failing the call.
    if (sodium_init() < 0) return std::string();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[2 * sizeof bytes + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    // The random bytes and the hex buffer are wiped after use, so only the returned string still
    // holds the passphrase.
    sodium_memzero(bytes, sizeof bytes);
    std::string text(hex);
    sodium_memzero(hex, sizeof hex);
    return text;
}

// For example, provider 7 at version 2 gives "EncKeyProvider_7_2.key".
std::string passphraseFileName(int64_t providerId, int64_t version) {
    return "EncKeyProvider_" + std::to_string(providerId) + "_" + std::to_string(version) + ".key";
}

// Returns 0 because a refusal is a normal answer, not an error code. The row is padded with nulls
// to `width`, so a refusal has as many columns as that procedure's success row: 4 for add, 10 for
// modify, 2 for delete.
int refusalRow(BodyCall& call, int code, std::string text, size_t width) {
    DbRow row{DbValue::integer(code), DbValue::text(std::move(text))};
    row.resize(width, DbValue::null());
    call.rows.push_back(std::move(row));
    return 0;
}

// Counts other providers with this name. `exceptId` lets a provider keep its own name when
// renamed; add passes 0. `taken` is set only when the count query succeeded.
int nameTaken(BodyCall& call, const std::string& name, int64_t exceptId, bool& taken) {
    int64_t found = 0;
    int rc = scalar(
        call, "SELECT COUNT(*) FROM ArchEncKeyProvider WHERE keyProviderName = ?1 AND keyProviderId <> ?2",
        {DbValue::text(name), DbValue::integer(exceptId)}, found);
    taken = rc == 0 && found > 0;
    return rc;
}

// Inputs: 0 creator, 1 name, 2 type, 3 encryption type, 4 key length, 5 properties, 6
// associations, 7 locale. The cheap checks come first; the name check runs inside the write unit,
// so the check and the insert happen together.
int addProvider(BodyCall& call) {
    if (int rc = expectInputs(call, "archAddEncKeyProvider", 8)) return rc;
    const std::string name = textInput(call, 1);
    const int64_t type = intInput(call, 2);
    constexpr size_t width = 4;
    if (name.empty()) return refusalRow(call, kEmptyName, "A key provider needs a name.", width);
    if (type < 1 || type > kPassphraseProvider)
        return refusalRow(call, kBadProviderType,
                          describe("Key provider type [%s] is not valid.", std::to_string(type)), width);
    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    bool taken = false;
    if (int rc = nameTaken(call, name, 0, taken)) return rc;
    if (taken)
        return refusalRow(call, kNameTaken, describe("A key provider named [%s] already exists.", name),
                          width);
    // A passphrase provider starts at version 1; every other type keeps 0.
    const int64_t version = type == kPassphraseProvider ? 1 : 0;
    int rc = run(call,
                 "INSERT INTO ArchEncKeyProvider (keyProviderName, keyProviderType, encType, keyLength, "
                 "properties, associations, "
                 "passphraseVersion, createdBy, localeId, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {DbValue::text(name), DbValue::integer(type), call.inputs[3], call.inputs[4],
                  DbValue::text(textInput(call, 5)), DbValue::text(textInput(call, 6)),
                  DbValue::integer(version), call.inputs[0], call.inputs[7], DbValue::integer(nowSeconds())});
    if (rc != 0) return rc;
    // Read before commit, while the last insert on this connection is still this provider.
    const int64_t id = lastInsertId(call);
    if (int rc = unit.commit()) return rc;
    // The passphrase is made only after the commit succeeds, so a failed write never hands one
    // out, and it is never stored. Passphrase answer: 0, "", passphrase, file name; any other type
    // gets three empty text columns after the 0.
    if (type == kPassphraseProvider)
        call.rows.push_back({DbValue::integer(0), DbValue::text(""), DbValue::text(newPassphrase()),
                             DbValue::text(passphraseFileName(id, version))});
    else
        call.rows.push_back({DbValue::integer(0), DbValue::text(""), DbValue::text(""), DbValue::text("")});
    return 0;
}

// Inputs: 1 provider id, 2 new name, 3 encryption type, 4 key length, 5 type, 6 properties, 7
// rotate flag, 8 associations. An empty text or a number of 0 or less leaves that column
// unchanged.
int modifyProvider(BodyCall& call) {
    if (int rc = expectInputs(call, "archModifyEncKeyProvider", 10)) return rc;
    const int64_t id = intInput(call, 1);
    const std::string newName = textInput(call, 2);
    const int64_t encType = intInput(call, 3), keyLength = intInput(call, 4), type = intInput(call, 5);
    const std::string properties = textInput(call, 6), associations = textInput(call, 8);
    constexpr size_t width = 10;
    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    std::vector<DbRow> old;
    int rc = run(call,
                 "SELECT keyProviderName, keyProviderType, keyLength, properties, passphraseVersion FROM "
                 "ArchEncKeyProvider "
                 "WHERE keyProviderId = ?",
                 {DbValue::integer(id)}, &old);
    if (rc != 0) return rc;
    // The provider is read inside the unit, so the values checked are the ones the update
    // replaces.
    if (old.empty())
        return refusalRow(call, kNoSuchProvider,
                          describe("Key provider [%s] does not exist.", std::to_string(id)), width);
    const std::string oldName = old[0][0].asText();
    const int64_t oldType = old[0][1].asInt(), oldKeyLength = old[0][2].asInt();
    const std::string oldProperties = old[0][3].asText();
    const int64_t oldVersion = old[0][4].asInt();
    // A type of 0 means "keep"; any other value must equal the stored type.
    if (type != 0 && type != oldType)
        return refusalRow(call, kTypeChange,
                          describe("The type of key provider [%s] cannot be changed.", oldName), width);
    // An empty name means "keep", so there is nothing to check for a clash.
    if (!newName.empty()) {
        bool taken = false;
        if (int rc = nameTaken(call, newName, id, taken)) return rc;
        if (taken)
            return refusalRow(call, kNameTaken,
                              describe("A key provider named [%s] already exists.", newName), width);
    }
    // Rotation happens only for a passphrase provider and only when input 7 is exactly 1. Version
    // 3 then becomes 4; otherwise the update writes the old version back.
    const bool rotate = oldType == kPassphraseProvider && intInput(call, 7) == 1;
    const int64_t version = rotate ? oldVersion + 1 : oldVersion;
    // Each CASE keeps the stored value for an empty or non-positive input; for example, key length
    // 0 leaves keyLength as it was.
    rc = run(
        call,
        "UPDATE ArchEncKeyProvider SET keyProviderName = CASE WHEN ?2 = '' THEN keyProviderName ELSE ?2 END, "
        "encType = CASE WHEN "
        "?3 > 0 THEN ?3 ELSE encType END, keyLength = CASE WHEN ?4 > 0 THEN ?4 ELSE keyLength END, "
        "properties = CASE WHEN ?5 = '' THEN properties ELSE ?5 END, associations = CASE WHEN ?6 = '' THEN "
        "associations ELSE ?6 END, passphraseVersion = ?7 WHERE keyProviderId = ?1",
        {DbValue::integer(id), DbValue::text(newName), DbValue::integer(encType), DbValue::integer(keyLength),
         DbValue::text(properties), DbValue::text(associations), DbValue::integer(version)});
    if (rc != 0) return rc;
    if (int rc = unit.commit()) return rc;
    const bool passphrase = oldType == kPassphraseProvider;
    // Ten columns: 0, "", the old key length, the old type, the old properties, the properties now
    // in force, the file names at the old and new versions (for version 3 to 4, …_3.key and
    // …_4.key), the rotated flag, and a new passphrase only when rotated.
    call.rows.push_back({DbValue::integer(0), DbValue::text(""), DbValue::integer(oldKeyLength),
                         DbValue::integer(oldType), DbValue::text(oldProperties),
                         DbValue::text(properties.empty() ? oldProperties : properties),
                         DbValue::text(passphrase ? passphraseFileName(id, oldVersion) : ""),
                         DbValue::text(passphrase ? passphraseFileName(id, version) : ""),
                         DbValue::integer(rotate ? 1 : 0), DbValue::text(rotate ? newPassphrase() : "")});
    return 0;
}

int deleteProvider(BodyCall& call) {
    // Input 0 is the provider id.
    if (int rc = expectInputs(call, "archDeleteEncKeyProvider", 2)) return rc;
    // A copy whose keys the provider holds would lose its provider: refused while any copy uses it.
    std::vector<DbRow> users;
    // The inner join with GROUP BY gives no row for a provider that no copy uses, so an empty
    // result means nothing blocks the delete. Its count picks the singular or plural wording
    // below; for example, 1 gives "copy".
    int rc = run(call,
                 "SELECT P.keyProviderName, COUNT(L.copyId) FROM ArchEncKeyProvider P JOIN "
                 "ArchCopyToKeyProvider L ON L.keyProviderId = P.keyProviderId WHERE P.keyProviderId = ? "
                 "GROUP BY P.keyProviderId",
                 {call.inputs[0]}, &users);
    if (rc != 0) return rc;
    if (!users.empty()) {
        const int64_t copies = users[0][1].asInt();
        return refusalRow(call, kProviderInUse,
                          describe("Key provider [%s] is in use by ", users[0][0].asText()) +
                              std::to_string(copies) +
                              (copies == 1 ? " storage policy copy." : " storage policy copies."),
                          2);
    }
    // Nor may the provider that protects the password master key go, or is to protect it.
    std::vector<DbRow> masterKey;
    rc = run(
        call,
        "SELECT P.keyProviderName FROM ArchEncKeyProvider P WHERE P.keyProviderId = ?1 AND EXISTS (SELECT 1 "
        "FROM archTwPwdMasterKey K WHERE K.keyProviderId = ?1 OR K.newKeyProviderId = ?1)",
        {call.inputs[0]}, &masterKey);
    if (rc != 0) return rc;
    if (!masterKey.empty())
        return refusalRow(
            call, kProviderInUse,
            describe("Key provider [%s] protects the password master key.", masterKey[0][0].asText()), 2);
    std::vector<DbRow> gone;
    // RETURNING shows whether a row was really deleted. An unknown id passes both checks, because
    // they give no rows, and is refused here.
    rc = run(call, "DELETE FROM ArchEncKeyProvider WHERE keyProviderId = ? RETURNING keyProviderId",
             {call.inputs[0]}, &gone);
    if (rc != 0) return rc;
    if (gone.empty())
        return refusalRow(call, kNoSuchProvider,
                          describe("Key provider [%s] does not exist.", std::to_string(intInput(call, 0))),
                          2);
    call.rows.push_back({DbValue::integer(0), DbValue::text("")});
    return 0;
}

// The providers the user may see: an administrator every one, anyone else those they hold a right on or
// created. A provider id above 0 asks for that one alone.
int listProviders(BodyCall& call) {
    // Inputs: 0 the user, 1 the provider id; the user is bound as ?1 both for createdBy and for
    // the rights check.
    if (int rc = expectInputs(call, "archGetEncKeyProvider", 4)) return rc;
    std::vector<DbRow> rows;
    // Sorting by name, then id, gives providers with the same name a fixed order.
    int rc = run(call,
                 "SELECT keyProviderId, keyProviderName, keyProviderType, encType, keyLength FROM "
                 "ArchEncKeyProvider P "
                 "WHERE (?2 <= 0 "
                 "OR keyProviderId = ?2) AND (createdBy = ?1 OR " +
                     visibleTo(1, secrights::kKeyProvider, "P.keyProviderId") +
                     ") ORDER BY keyProviderName, keyProviderId",
                 {call.inputs[0], call.inputs[1]}, &rows);
    if (rc != 0) return rc;
    App::GetEncKeyProvidersResp resp;
    // Each row becomes one provider in the message, with its columns in SELECT order.
    for (const DbRow& r : rows) {
        App::EncKeyProvider& p = resp.keyProviders.add();
        p.keyProvider.edit().keyProviderId.set(r[0].asInt());
        p.keyProvider.edit().keyProviderName.set(r[1].asText());
        p.providerType.set(r[2].asInt());
        p.encryptionType.set(r[3].asInt());
        p.keyLength.set(r[4].asInt());
    }
    return answerMessage(call, resp);
}

// Each body is registered under the same procedure name its expectInputs call checks.
const BodyRegistrar add("archAddEncKeyProvider", addProvider);
const BodyRegistrar modify("archModifyEncKeyProvider", modifyProvider);
const BodyRegistrar remove("archDeleteEncKeyProvider", deleteProvider);
const BodyRegistrar list("archGetEncKeyProvider", listProviders);

}  // namespace
}  // namespace archdb
