#pragma once
// Four values that travel with every event message; the system only carries them.

#include <array>
#include <cstdint>

struct EvMessageEntities {
    EvMessageEntities() { Clear(); }
    void Clear() { values.fill(0); }

    std::array<std::int32_t, 4> values;
};
