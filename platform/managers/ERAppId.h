// The application that the platform's endpoint protection keeps its policy in: which storage policy it
// writes to. Kept in table ERArchiveGroup (one row).
#pragma once

class ERAppId {
  public:
    // Makes the storage policy the endpoint protection's policy again. 0, or the database's code.
    int setERArchiveGroup(int archGroupId, void* reserved);
};
