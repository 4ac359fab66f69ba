/*
 * Scores strikes on the holes and ends the round on enough hits or when time runs out. Keys and
 * presses meet in Strike, which updates the shared state and reports through the view. StartRound
 * must come first, as strikes score only while the phase is Running.
 */
#include "Round.h"

#include <string>
#include <utility>

namespace pechi {

Round::Round(RoundState& state, RoundView& view, RandomSource random)
    : state_(state), view_(view), random_(std::move(random))
{
}

void Round::StartRound()
{
    view_.SetTimers(true);
    view_.SetButtonEnabled(RoundButton::Start, false);
    view_.SetButtonEnabled(RoundButton::Quit, false);
    view_.SetButtonEnabled(RoundButton::Menu, false);
    view_.SendMci("play BackMidi from 0");
    // The holes on screen are all empty now; the states must say so too, or a mole
    // left up by an earlier round could be hit before the first step shows any.
    state_.HoleState.fill(HoleEmpty);
    phase_ = RoundPhase::Running;
}

void Round::KeyStrike(GameKey key) { Strike(HoleForKey(key)); }

void Round::HoleStrike(int hole)
{
    Strike(hole >= 0 && hole < HoleCount ? std::optional<int>(hole) : std::nullopt);
}

void Round::Strike(std::optional<int> hole)
{
    if (phase_ == RoundPhase::Running && hole && state_.HoleState[*hole] == HoleUp) {
        view_.PlayEffect(HitEffect);
        view_.SetHolePicture(*hole, HitPicture);
        // Emptied at once, so a second strike on the same mole misses.
        state_.HoleState[*hole] = HoleEmpty;
        ++state_.HitCount;
    }
    view_.ShowHitCount(std::to_string(state_.HitCount));
    // The count stays at 30 after a clear; without the phase test a later strike would clear
    // again.
    if (phase_ == RoundPhase::Running && state_.HitCount == ClearTarget)
        ClearSequence();
}

void Round::ClockTick()
{
    // Shown before counting down: from 30, the thirty-first tick shows 0 and leaves -1, ending the
    // round.
    view_.ShowTimeLeft(std::to_string(state_.TimeLeft));
    --state_.TimeLeft;
    if (state_.TimeLeft == -1)
        GameOverSequence();
}

void Round::ClearSequence()
{
    phase_ = RoundPhase::Ended;
    view_.SendMci("close BackMidi");
    view_.PlayEffect(ClearEffect);
    view_.SetTimers(false);
    view_.ShowMessage(ClearMessage);
    EnableLeaveButtons();
}

void Round::GameOverSequence()
{
    // Set before the modal message, so a strike arriving meanwhile scores nothing.
    phase_ = RoundPhase::Ended;
    view_.SendMci("close BackMidi");
    view_.PlayEffect(GameOverEffect);
    view_.ShowMessage(GameOverMessage);
    view_.SetTimers(false);
    EnableLeaveButtons();
}

void Round::EnableLeaveButtons()
{
    view_.SetButtonEnabled(RoundButton::Quit, true);
    view_.SetButtonEnabled(RoundButton::Menu, true);
}

} // namespace pechi
