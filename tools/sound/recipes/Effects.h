#pragma once

#include <Synth.h>

#include <string_view>
#include <vector>

// The game's four effects, each made from a recipe of synthesised voices.
namespace pechi::effects {

struct Effect {
    std::string_view FileName;
    synth::Buffer (*Make)();
};

const std::vector<Effect>& All();

} // namespace pechi::effects
