#pragma once

// True when another ぺちころ is running for this user. The first caller takes the lock
// and keeps it for the rest of the run; a lock left by a crashed or killed game is taken over.
bool AnotherInstanceRuns();
