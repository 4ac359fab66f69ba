#pragma once

#include <string>

// The folder the game's executable really lies in, as the bytes of its name: a name that is
// not UTF-8 still opens. "/" at the root, with no "/" at the end anywhere else.
std::string ProgramFolder();
