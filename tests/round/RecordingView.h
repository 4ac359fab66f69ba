/*
 * Turns each call the round makes on its view into a line of text in one shared list, so a test
 * can compare what was asked and in which order, across different kinds of call.
 */
#pragma once

#include "RoundView.h"

#include <string>
#include <utility>
#include <vector>

// Writes down every operation the rules ask of the play screen, one line each.
class RecordingView : public pechi::RoundView {
public:
    std::vector<std::string> ops;

    void SetHolePicture(int hole, int picture) override
    {
        ops.push_back("picture " + std::to_string(hole) + " " + std::to_string(picture));
    }
    void ShowTimeLeft(const std::string& text) override { ops.push_back("time " + text); }
    void ShowHitCount(const std::string& text) override { ops.push_back("hits " + text); }
    void SetTimers(bool on) override { ops.push_back(on ? "timers on" : "timers off"); }
    void SetButtonEnabled(pechi::RoundButton button, bool on) override
    {
        // Indexed by the button's numeric value, so the names must keep the order of RoundButton's
        // values.
        static const char* names[] = {"start", "quit", "menu"};
        ops.push_back(std::string(on ? "enable " : "disable ") + names[static_cast<int>(button)]);
    }
    void ShowMessage(const std::string& text) override { ops.push_back("message " + text); }
    void SendMci(const std::string& command) override { ops.push_back("mci " + command); }
    void PlayEffect(const std::string& fileName) override { ops.push_back("effect " + fileName); }

    // Leaves the list empty, so each call returns only what was recorded since the last.
    std::vector<std::string> Take() { return std::exchange(ops, {}); }
};
