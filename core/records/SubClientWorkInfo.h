// What a subclient property change works on: ids, the associations it touches and a note.
#pragma once

#include <string>

#include "messages/App/Associations.h"

struct SubClientWorkInfo {
    long long values[4] = {0, 0, 0, 0};
    App::Associations associations;
    long long moreValues[2] = {0, 0};
    std::string text;
    bool flag = false;
};
