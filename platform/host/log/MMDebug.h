#pragma once
// Debug context of the media-management database classes; it writes the same service log as EvDebug.

#include "host/log/EvDebug.h"

class MMDebug : public EvDebug {
  public:
    MMDebug() = default;
};
