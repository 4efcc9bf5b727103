// The one test hook of the manager stand-ins: a test forces the result code of an operation, named
// "Class::operation", until it clears it. Nothing is forced by default, so every operation does its
// work on the database unless a test asked otherwise.
#pragma once

#include <string>

namespace managers {

void forceResult(const std::string& operation, int code);
void clearForcedResults();
// True when a test forced `operation`; `code` then holds the forced result.
bool forcedResult(const char* operation, int& code);

}  // namespace managers
