/*
 * Keeps one display connection for the object's whole life, so Strike may be called only when
 * Ready returns true, since it uses the display without a check.
 */
#include "ServerKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

struct ServerKeyboard::Connection {
    Display* display = nullptr;
};

ServerKeyboard::ServerKeyboard() : connection_(new Connection)
{
    connection_->display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // A display without XTEST is closed and nulled, so a null pointer stands for either failure.
    if (connection_->display && !XTestQueryExtension(connection_->display, &event, &error, &major, &minor)) {
        XCloseDisplay(connection_->display);
        connection_->display = nullptr;
    }
}

ServerKeyboard::~ServerKeyboard()
{
    if (connection_->display)
        XCloseDisplay(connection_->display);
    delete connection_;
}

bool ServerKeyboard::Ready() const { return connection_->display != nullptr; }

void ServerKeyboard::Strike(const char* keyName)
{
    Display* display = connection_->display;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    // Xlib buffers requests; unflushed, both key events could wait in this process.
    XFlush(display);
}
