// The application manager's array-management lookups: the credentials of an array host.
#pragma once

#include <string>

class EvAppMgr {
  public:
    // The file server, physical filer, vserver, login and plain secret of an array-management host: a
    // vserver host (one with an array id) reaches its cluster through the array id; any other host is a file
    // server of its own and has no vserver. False when the host is unknown or its secret cannot be read.
    // Callers wipe the secret after use and never log it.
    static bool GetArrayCredentialsByHostId(int hostId, std::string& fileServer, std::string& physicalFiler,
                                            std::string& vserver, std::string& login, std::string& secret);
};
