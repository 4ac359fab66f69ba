#pragma once

class QWindow;

// Tells an X11 window manager that a window of fixed size cannot be resized or maximised.
// Qt gives such a window equal minimum and maximum sizes, but its Motif hints still offer
// resizing, and some window managers go by those. Elsewhere the sizes say it all.
// For a window whose native window exists and is not yet shown.
void AdvertiseFixedSize(QWindow* window);
