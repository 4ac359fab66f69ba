#pragma once

class QKeyEvent;

// The key code the round rules know a key by: 13 Enter, 37–40 the arrows, 32 Space,
// 16 Shift, letters and digits their upper-case ASCII code; any other key gets a code
// that strikes no hole.
int VirtualKey(const QKeyEvent& event);
