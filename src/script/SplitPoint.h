#pragma once
// Where a surtitle divides in two when a rehearsal asked for it: between
// halves of its lines, or at the space nearest the middle of its one line.
#include "script/Block.h"

#include <optional>

namespace ombrel::script {

struct TextPoint {
    int line = 0;     // in the script, from 0
    int column = 0;
    bool operator==(const TextPoint &) const = default;
};

// Lines starting with "#" do not count. None when the block cannot be divided.
std::optional<TextPoint> splitPoint(const Block &block);

} // namespace ombrel::script
