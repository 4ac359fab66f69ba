#pragma once

// The X server's own keyboard, driven through its XTEST extension: a key pressed here comes
// to the focused window as a player's does, by way of the server. Kept apart from Qt's
// headers, which Xlib's macros would break.
class ServerKeyboard {
public:
    ServerKeyboard();
    ~ServerKeyboard();
    ServerKeyboard(const ServerKeyboard&) = delete;
    ServerKeyboard& operator=(const ServerKeyboard&) = delete;

    // Whether the display and its XTEST extension are there.
    bool Ready() const;
    // Presses and lets go the key of that X name ("Return", "Left"), at once.
    void Strike(const char* keyName);

private:
    struct Connection;
    Connection* connection_;
};
