// How the host shows an XML text: one element a line, indented by depth. Indentation stops growing past
// kMaxIndentDepth levels, so a deeply nested text prints in time and space linear in its length.
#pragma once

#include <string>

constexpr int kMaxIndentDepth = 40;

std::string prettyXml(const std::string& xml);
