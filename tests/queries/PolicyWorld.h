// A small world for the query tests: two storage policies, each with a primary and a secondary copy, and
// a file server whose two subclients back up to them (policy 1 is the database's own holder of subclients
// of no policy).
//
//   policy 2 "Daily"   copies 1 "Primary", 2 "Offsite"     subclient 1 "default"   (client 201)
//   policy 3 "Monthly" copies 3 "Primary", 4 "Vault"       subclient 2 "documents" (client 201)
//
// Both subclients are File System (agent type 1) subclients of instance 1 and backup set 1. Copy 1 writes
// through drive pool 1 and copy 3 through drive pool 2, both of library 1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "host/log/EvGetLocText.h"

void seedPolicyWorld();
// Lets the user see the client (a right on it).
void grantClientRight(unsigned user, long long clientId);
// A record-list line of a record holding 32-bit values ("record 9125 hex 0500...").
std::string intsRecord(unsigned tag, std::initializer_list<int32_t> values);

// The catalogue text of a message with its arguments, in locale 0, as the handlers fetch it.
template <class... Args>
std::string catalogueText(unsigned long id, const Args&... args) {
    char text[1024];
    return EvGetLocText(id, text, sizeof text, 0, args...);
}
