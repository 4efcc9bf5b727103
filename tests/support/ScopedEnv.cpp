/*
 * Remembers the variable's value at construction, then sets or unsets it. The destructor hands the
 * remembered value to the same helper, so a variable that was absent before is unset again rather
 * than left empty.
 */
#include "ScopedEnv.h"

#include <cstdlib>

namespace {

void setOrUnset(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : m_name(std::move(name)) {
    // The value is copied before setOrUnset runs, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* previous = std::getenv(m_name.c_str())) m_previous = previous;
    setOrUnset(m_name, value);
}

ScopedEnv::~ScopedEnv() { setOrUnset(m_name, m_previous); }
