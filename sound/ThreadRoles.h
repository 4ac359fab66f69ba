#pragma once

namespace pechi::sound {

// The threads of the layer (see SoundThread.cpp). Each records itself as it starts, and
// every part asserts that it is called on its own thread, so a call from the wrong one
// fails in any build with assertions, the sanitizer builds among them.
enum class Role { UserInterface, Sound };

// The calling thread becomes the role's; for the user-interface thread, only its first call counts.
void Claim(Role role);
bool On(Role role);

} // namespace pechi::sound
