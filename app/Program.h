#pragma once

// Ending the game at once: no window's close handler runs, open music is not closed first.
namespace Program {

void EndAtOnce();

// True once EndAtOnce has been asked for; the start-up routine and tests look at it.
bool Ended();

// Tests play several runs in one process.
void ResetEnded();

} // namespace Program
