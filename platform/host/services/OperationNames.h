// The display names of the host's database operation codes, as refusal texts name the operation.
#pragma once

// The name of the operation; "Unknown" for a code the host does not name.
const char* getDBOperationName(int operation);
