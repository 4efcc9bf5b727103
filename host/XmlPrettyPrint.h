// How the host shows an XML text: one element a line, indented by depth.
#pragma once

#include <string>

std::string prettyXml(const std::string& xml);
