// The host's display names of the database operations that refusal texts name ("Operation [%s] for
// Storage Policy [%s] denied.").
#pragma once

// The display name of an operation code; an operation without a name of its own gets "Operation <code>".
const char* getDBOperationName(int operation);
