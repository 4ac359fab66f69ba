// A million random keys through the rules of many rounds, with mole steps and clock ticks
// mixed in at random: whatever the player presses, the hit count stays in 0..30.

#include "Level.h"
#include "Round.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

using namespace pechi;

namespace {

// Keeps only what the checks need: the figures shown and the messages, not a history.
class FigureView : public RoundView {
public:
    std::string hitCount;
    int clears = 0;
    int gameOvers = 0;

    void SetHolePicture(int, int) override {}
    void ShowTimeLeft(const std::string&) override {}
    void ShowHitCount(const std::string& text) override { hitCount = text; }
    void SetTimers(bool) override {}
    void SetButtonEnabled(RoundButton, bool) override {}
    void ShowMessage(const std::string& text) override
    {
        clears += text == ClearMessage;
        gameOvers += text == GameOverMessage;
    }
    void SendMci(const std::string&) override {}
    void PlayEffect(const std::string&) override {}
};

// Mostly the keys of the holes, so that rounds are cleared as well as lost, and now and
// then any other key.
GameKey RandomKey(std::mt19937& random)
{
    if (std::uniform_int_distribution(0, 3)(random) > 0)
        return HoleKeys[std::uniform_int_distribution(0, HoleCount - 1)(random)];
    return GameKey::Other;
}

} // namespace

TEST(RoundSoak, AMillionRandomKeysKeepTheHitCountBetweenNoneAndThirty)
{
    constexpr long Keys = 1'000'000;
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    RoundState state; // lives across rounds, as on the play screen
    FigureView view;
    long keys = 0;
    int rounds = 0;

    while (keys < Keys) {
        const Level& level = Levels[rounds % Levels.size()];
        state.TimeLeft = level.TimeLimit; // what choosing the level does
        state.HitCount = 0; // what the menu button does before the next round
        Round round(state, view, [&] { return unit(random); });
        round.StartRound();
        ++rounds;
        // Keys fall between ticks as they come, slowly in some rounds and fast in others;
        // once the round is over its timers are off and only keys keep coming.
        const int ticksInHundred = std::uniform_int_distribution(1, 12)(random);
        int afterEnd = 20;
        while (keys < Keys && afterEnd > 0) {
            const bool running = round.Phase() == RoundPhase::Running;
            const int event = std::uniform_int_distribution(0, 99)(random);
            if (running && event < ticksInHundred)
                round.ClockTick();
            else if (running && event < ticksInHundred + 10)
                round.MoleStep();
            else {
                round.KeyStrike(RandomKey(random));
                ++keys;
                ASSERT_EQ(view.hitCount, std::to_string(state.HitCount));
            }
            ASSERT_GE(state.HitCount, 0) << "after " << keys << " keys";
            ASSERT_LE(state.HitCount, ClearTarget) << "after " << keys << " keys";
            for (const auto hole : state.HoleState)
                ASSERT_TRUE(hole == HoleEmpty || hole == HolePeek || hole == HoleUp);
            if (round.Phase() == RoundPhase::Ended)
                --afterEnd;
        }
    }
    // Both endings came up many times, so the bound was tested at the clear itself.
    EXPECT_GT(view.clears, 100);
    EXPECT_GT(view.gameOvers, 100);
    std::printf("%ld keys over %d rounds: %d cleared, %d lost\n", keys, rounds, view.clears, view.gameOvers);
}
