#pragma once

// Ending the game at once: no window's close handler runs, open music is not closed first.
void EndGameAtOnce();

// True once EndGameAtOnce has been asked for.
bool GameEnded();

// For tests, which play several games in one process.
void ForgetGameEnd();
