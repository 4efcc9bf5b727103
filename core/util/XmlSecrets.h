#pragma once

#include <string>

// The text of an XML message as it may be logged: the value of every attribute whose name holds
// "password" (in any case) replaced by "****". Works on any text, well-formed or not, so that a request
// that fails to parse can still be logged.
std::string maskXmlSecrets(const std::string& xml);
