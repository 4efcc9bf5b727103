// Base of the media-management objects: their option value and the text of their last failure.
#pragma once

#include <cstddef>
#include <string>

#include "host/log/BaseLib.h"

class TWMMbase {
  public:
    explicit TWMMbase(int option) : m_option(option) {}
    virtual ~TWMMbase() = default;

    int getOption() const { return m_option; }
    // The last failure's text, cut to the buffer.
    void GetLastError(char* buffer, std::size_t size) const { strcpy_s(buffer, size, m_lastError.c_str()); }

  protected:
    void setLastError(std::string text) { m_lastError = std::move(text); }

  private:
    int m_option;
    std::string m_lastError;
};
