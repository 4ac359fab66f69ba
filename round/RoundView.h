#pragma once

#include <string>

namespace pechi {

// The play screen's three buttons: はじめる, やめる and めにゅーにもどる.
enum class RoundButton { Start, Quit, Menu };

// Everything the round rules do to the world goes through here: the play screen
// implements it on its controls and on the sound layer, tests implement it with a recorder.
class RoundView {
public:
    virtual ~RoundView() = default;

    virtual void SetHolePicture(int hole, int picture) = 0;
    virtual void ShowTimeLeft(const std::string& text) = 0;
    virtual void ShowHitCount(const std::string& text) = 0;
    virtual void SetTimers(bool on) = 0; // mole timer, then clock
    virtual void SetButtonEnabled(RoundButton button, bool on) = 0;
    virtual void ShowMessage(const std::string& text) = 0; // modal; returns when dismissed
    virtual void SendMci(const std::string& command) = 0;
    virtual void PlayEffect(const std::string& fileName) = 0;
};

} // namespace pechi
