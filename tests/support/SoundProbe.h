#pragma once

#include <Sound.h>

#include <optional>
#include <string>

// What the sound layer holds now, for the tests: the game itself never asks. All of them
// belong to the user-interface thread. DeviceOpen(), PlayingAlias() and PlayingEffect() first
// wait until the sound thread has carried out every command given so far, which they start
// if it has not started yet.
namespace pechi::sound {

bool DeviceOpen();
std::optional<std::string> OpenPath(const std::string& alias); // the file open under alias
std::string PlayingAlias(); // the tune sounding now, as it was opened; "" when none
std::string PlayingEffect(); // the path of the effect sounding now, "" when none
std::string EffectFolder(); // where effects are read from, as last handed to Start()

} // namespace pechi::sound
