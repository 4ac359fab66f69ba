#pragma once

// A game pad's evdev device node, emulated inside the process that links this library, for
// the pad tests and the controllers' figures on a machine with no /dev/input and no way to
// make one (no uinput, as in a container): the game reads a pad with a node only when its
// node wakes it, and that path has to run somewhere.
//
// While plugged, opening `path` gives one end of a socket pair, which polls and reads as
// the node would, and its ioctls answer the evdev questions as an Xbox 360 pad on the
// kernel's xpad driver does; SDL finds it through SDL_JOYSTICK_DEVICE. Unplugged, the path
// is the plain file again, and the ends still open read as a pulled pad's node (ENODEV).
namespace padnode {

void Plug(const char* path);
// One event to every open file of the node, then the report that closes it.
void Send(int type, int code, int value);
void Unplug();
// The node's files open, SDL's and the game's, until their readers close them.
int OpenFiles();

} // namespace padnode
