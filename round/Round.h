#pragma once

#include "GameKey.h"
#include "Holes.h"
#include "RoundState.h"
#include "RoundView.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace pechi {

inline constexpr std::int16_t ClearTarget = 30;

inline constexpr const char* HitEffect = "bse_b4.wav";
inline constexpr const char* ClearEffect = "ose_b1.wav";
inline constexpr const char* GameOverEffect = "ose_d7.wav";
inline constexpr const char* ClearMessage = "くりあ！";
inline constexpr const char* GameOverMessage = "げーむおーばー！";

// Where a round stands. Strikes score only while it runs.
enum class RoundPhase { Ready, Running, Ended };

// A value uniform in [0, 1) per call. A value outside it, or not a number, draws no
// pattern: the holes stay as they are.
using RandomSource = std::function<double()>;

// The rules of one round, driven by the play screen's four events. Made anew at each
// opening of the play screen; the state it works on outlives it.
class Round {
public:
    Round(RoundState& state, RoundView& view, RandomSource random);

    void StartRound();
    void MoleStep();
    // A key strikes the hole it points to (HoleForKey); a key of no hole strikes none.
    void KeyStrike(GameKey key);
    // A press on a hole (0 top, 1 left, 2 centre, 3 right, 4 bottom) strikes it as its key
    // does; a number of no hole strikes none.
    void HoleStrike(int hole);
    void ClockTick();

    void DrawPattern();
    void ShowHoles();

    RoundPhase Phase() const { return phase_; }

private:
    // The one rule of keys and presses alike: only a mole fully up in a running round is
    // hit, once. The hit count is shown again whatever was struck, as it always has been.
    void Strike(std::optional<int> hole);
    void ClearSequence();
    void GameOverSequence();
    void EnableLeaveButtons();

    RoundState& state_;
    RoundView& view_;
    RandomSource random_;
    RoundPhase phase_ = RoundPhase::Ready;
};

} // namespace pechi
