#pragma once

#include <ostream>

#include "xml/XJMessageBase.h"

// Lets GoogleTest show a message in failure output as its text form.
std::ostream& operator<<(std::ostream& os, const XJMessageBase& msg);
