// Base of the platform's storage-policy managers: the manager's class name and the catalogue message of
// one of its return codes.
#pragma once

#include <cstddef>

class ArchBaseError {
  public:
    ArchBaseError() = default;
    virtual ~ArchBaseError() = default;

    const char* getClassName() const { return m_className; }
    // The catalogue message id that explains `returnCode`; 0 when the manager has none.
    int getEventID(int returnCode) const;
    // The text of `returnCode` in `buffer`: its catalogue text, or the manager's name and the code.
    int getEventText(int returnCode, char* buffer, size_t bufferSize, int localeId) const;

  protected:
    char m_className[64] = {};
};
