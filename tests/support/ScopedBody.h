// Replaces a stored procedure's or cursor's stand-in body for a test's lifetime, to script its rows or
// its failure.
#pragma once

#include <optional>

#include "db/ProcBodies.h"

class ScopedBody {
  public:
    ScopedBody(const char* name, archdb::ProcBody body) : m_name(name) {
        if (const archdb::ProcBody* original = archdb::findBody(name)) m_original = *original;
        archdb::registerBody(name, std::move(body));
    }
    ~ScopedBody() {
        if (m_original) archdb::registerBody(m_name, *m_original);
    }
    ScopedBody(const ScopedBody&) = delete;
    ScopedBody& operator=(const ScopedBody&) = delete;

  private:
    const char* m_name;
    std::optional<archdb::ProcBody> m_original;
};
