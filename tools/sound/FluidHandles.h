#pragma once

#include <fluidsynth.h>

#include <memory>

// FluidSynth's objects, deleted with their own functions when they go out of scope.
namespace pechi::render {

template <auto Delete>
struct FluidDeleter {
    template <typename T>
    void operator()(T* object) const { Delete(object); }
};
using Settings = std::unique_ptr<fluid_settings_t, FluidDeleter<delete_fluid_settings>>;
using Synth = std::unique_ptr<fluid_synth_t, FluidDeleter<delete_fluid_synth>>;
using Player = std::unique_ptr<fluid_player_t, FluidDeleter<delete_fluid_player>>;

} // namespace pechi::render
