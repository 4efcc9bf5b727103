// The host's name and password lookups. Handlers hold ids and ask for names on demand, with a null error
// pointer and a null transaction:
//
//   EvExternal external(0);
//   char policyName[1024] = "";
//   external.getArchiveGroupName(policyId, policyName, nullptr, nullptr);
//
// A name lookup always leaves a NUL-terminated text in the buffer: the name, or the empty text when the id
// has none or the lookup failed. The text is cut at a character boundary to the buffer's size: a buffer
// given as an array brings its size along; a caller with only a pointer passes the size. Lookups return 0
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

    int getArchiveGroupName(int policyId, char* name, int* error, DBtran* tran, std::size_t nameSize);
    int getArchGroupCopyName(int copyId, char* name, int* error, DBtran* tran, std::size_t nameSize);
    int getArchiveGroupAndCopyNameByCopyId(int copyId, char* policyName, char* copyName, int* error,
                                           DBtran* tran, std::size_t policyNameSize,
                                           std::size_t copyNameSize);
    int getClientName(int clientId, char* name, int* error, DBtran* tran, std::size_t nameSize);
    int getSpareGroupName(int spareGroupId, char* name, int* error, DBtran* tran, std::size_t nameSize);

    // The same for name buffers that are arrays, which bring their size along.
    template <std::size_t N>
    int getArchiveGroupName(int policyId, char (&name)[N], int* error, DBtran* tran) {
        return getArchiveGroupName(policyId, name, error, tran, N);
    }
    template <std::size_t N>
    int getArchGroupCopyName(int copyId, char (&name)[N], int* error, DBtran* tran) {
        return getArchGroupCopyName(copyId, name, error, tran, N);
    }
    template <std::size_t N, std::size_t M>
    int getArchiveGroupAndCopyNameByCopyId(int copyId, char (&policyName)[N], char (&copyName)[M], int* error,
                                           DBtran* tran) {
        return getArchiveGroupAndCopyNameByCopyId(copyId, policyName, copyName, error, tran, N, M);
    }
    template <std::size_t N>
    int getClientName(int clientId, char (&name)[N], int* error, DBtran* tran) {
        return getClientName(clientId, name, error, tran, N);
    }
    template <std::size_t N>
    int getSpareGroupName(int spareGroupId, char (&name)[N], int* error, DBtran* tran) {
        return getSpareGroupName(spareGroupId, name, error, tran, N);
    }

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
