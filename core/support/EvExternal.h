// The host's name and password lookups. Handlers hold ids and ask for names on demand, with a null error
// pointer and a null transaction:
//
//   EvExternal external(0);
//   char policyName[1024] = "";
//   external.getArchiveGroupName(policyId, policyName, nullptr, nullptr);
//
// A name lookup always leaves a NUL-terminated text in the buffer: the name, or the empty text when the id
// has none or the lookup failed. The text is cut at a character boundary to the buffer's size (see
// NameBuffer). Lookups return 0
// with a name, 100 when the id has none, else the database's code; the same value goes to `error` when
// it is not null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/envelope/EvReturnData.h"

class DBtran;
class MessageInfo;

class EvExternal : public EvReturnData {
  public:
    // The argument is not used.
    explicit EvExternal(int /*unused*/) : EvReturnData(0, 0, nullptr, false, nullptr) {}
    ~EvExternal() override {}

    // A caller's name buffer and its size: an array brings its size along; a pointer comes with one,
    // {pointer, size}.
    struct NameBuffer {
        template <std::size_t N>
        NameBuffer(char (&array)[N]) : data(array), size(N) {}  // NOLINT: arrays convert implicitly
        NameBuffer(char* buffer, std::size_t bufferSize) : data(buffer), size(bufferSize) {}
        char* data;
        std::size_t size;
    };

    int getArchiveGroupName(int policyId, NameBuffer name, int* error, DBtran* tran);
    int getArchGroupCopyName(int copyId, NameBuffer name, int* error, DBtran* tran);
    int getArchiveGroupAndCopyNameByCopyId(int copyId, NameBuffer policyName, NameBuffer copyName, int* error,
                                           DBtran* tran);
    int getClientName(int clientId, NameBuffer name, int* error, DBtran* tran);
    int getSpareGroupName(int spareGroupId, NameBuffer name, int* error, DBtran* tran);

    int getCloudNameFromId(std::uint64_t cloudId, std::string& name, DBtran* tran);

    // Media passwords. The stored password is in its enciphered (stored) form, the old one is plain. True
    // when the comparison could be made, with `same` telling whether they are the same password; an empty
    // stored password matches only an empty old one.
    bool compareToOldPassword(const char* storedPassword, const char* oldPassword, bool& same);
    // Deciphers a password value of a binary request record into `plainText` and writes its stored form
    // (enciphered by the host, NUL-terminated, the empty text for an empty password) into `storedForm` of
    // `storedFormSize` bytes; `storedLength`, when not null, receives its length. False, with nothing
    // written, when the value cannot be deciphered or the stored form does not fit.
    bool decryptAndPrepForStorage(MessageInfo* envelope, const char* value, int length, int kind,
                                  std::string& plainText, std::uint64_t* storedLength,
                                  std::uint64_t storedFormSize, char* storedForm);

    // Asks the host to move a directory on a client; the request is kept, 0 or the database's code.
    int ExecMoveDir(int clientId, const char* directory, bool flag, int value, DBtran* tran);
};
