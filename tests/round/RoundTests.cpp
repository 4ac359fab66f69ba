#include "Level.h"
#include "RecordingView.h"
#include "Round.h"

#include <gtest/gtest.h>

using namespace pechi;
using Ops = std::vector<std::string>;

namespace {

// A play screen that has just opened for a level: the state as the whole run left it,
// the clock set by the menu, and a draw the test chooses.
struct PlayScreen {
    RoundState state;
    std::int16_t timeLeft;
    RecordingView view;
    double nextDraw = 0.0; // r = 0: the top mole peeks, the left one is up
    Round round{state, timeLeft, view, [this] { return nextDraw; }};

    explicit PlayScreen(const Level& level) : timeLeft(level.TimeLimit) {}

    // One mole step that puts the left mole up, and a press of ←.
    void HitLeftMole()
    {
        nextDraw = 0.0;
        round.MoleStep();
        round.KeyStrike(Key::Left);
    }
};

const char* const LevelIds[] = {"Kantan", "Futuu", "Taihen"};

const Ops StartOps{"timers on", "disable CmdStart", "disable CmdEnd", "disable CmdMenu", "mci play BackMidi from 0"};

} // namespace

namespace pechi {
void PrintTo(const Level& level, std::ostream* os) { *os << level.Name; }
} // namespace pechi

TEST(LevelTable, RowsAsTheMenuOffersThem)
{
    EXPECT_EQ(Kantan.Name, "かんたん");
    EXPECT_EQ(Futuu.Name, "ふつう");
    EXPECT_EQ(Taihen.Name, "たいへん");
    const struct { const Level& level; int interval; int limit; std::string_view intro; } rows[] = {
        {Kantan, 1000, 100, "せいげんじかんは１００びょう、３０ひきたたけばクリア！"},
        {Futuu, 700, 50, "せいげんじかんは５０びょう、３０ひきたたけばクリア！"},
        {Taihen, 500, 30, "せいげんじかんは３０びょう、３０ひきたたけばクリア！"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.level.MoleIntervalMs, row.interval);
        EXPECT_EQ(row.level.TimeLimit, row.limit);
        EXPECT_EQ(row.level.IntroMessage, row.intro);
    }
}

TEST(HoleMap, KeysStrikeTheirHoles)
{
    EXPECT_EQ(HoleForKey(38), 0);
    EXPECT_EQ(HoleForKey(37), 1);
    EXPECT_EQ(HoleForKey(13), 2);
    EXPECT_EQ(HoleForKey(39), 3);
    EXPECT_EQ(HoleForKey(40), 4);
    for (int other : {0, 16, 32, 65, 36, 41, -1})
        EXPECT_FALSE(HoleForKey(other)) << other;
}

class WholeRound : public ::testing::TestWithParam<Level> {};

TEST_P(WholeRound, ThirtiethHitClearsTheLevel)
{
    PlayScreen screen(GetParam());
    screen.round.StartRound();
    EXPECT_EQ(screen.view.Take(), StartOps);

    for (int hit = 1; hit < 30; ++hit) {
        screen.round.ClockTick();
        screen.HitLeftMole();
    }
    EXPECT_EQ(screen.state.HitCount, 29);
    EXPECT_EQ(screen.round.Phase(), RoundPhase::Running);
    screen.view.Take();

    screen.HitLeftMole();
    EXPECT_EQ(screen.view.Take(),
              (Ops{"picture 0 1", "picture 1 2", "picture 2 0", "picture 3 0", "picture 4 0", // the mole step
                   "effect bse_b4.wav", "picture 1 3", "hits 30", "mci close BackMidi", "effect ose_b1.wav",
                   "timers off", "message くりあ！", "enable CmdEnd", "enable CmdMenu"}));
    EXPECT_EQ(screen.state.HitCount, 30);
    EXPECT_EQ(screen.state.HoleState[1], HoleEmpty);
    EXPECT_EQ(screen.round.Phase(), RoundPhase::Ended);
}

TEST_P(WholeRound, TimeRunsOutInTimeLimitPlusOneTicks)
{
    const Level& level = GetParam();
    PlayScreen screen(level);
    screen.round.StartRound();
    screen.view.Take();

    Ops figures;
    for (int tick = 1; tick <= level.TimeLimit; ++tick) {
        screen.round.ClockTick();
        ASSERT_EQ(screen.round.Phase(), RoundPhase::Running) << "tick " << tick;
    }
    for (int shown = level.TimeLimit; shown >= 1; --shown)
        figures.push_back("time " + std::to_string(shown));
    EXPECT_EQ(screen.view.Take(), figures);

    screen.round.ClockTick(); // the tick that shows "0" ends the round
    EXPECT_EQ(screen.view.Take(), (Ops{"time 0", "mci close BackMidi", "effect ose_d7.wav",
                                       "message げーむおーばー！", "timers off", "enable CmdEnd", "enable CmdMenu"}));
    EXPECT_EQ(screen.timeLeft, -1);
    EXPECT_EQ(screen.round.Phase(), RoundPhase::Ended);

    // A tick that slips through while the box is open shows "-1" and ends nothing again.
    screen.round.ClockTick();
    EXPECT_EQ(screen.view.Take(), Ops{"time -1"});
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeRound, ::testing::ValuesIn(Levels),
                         [](const auto& info) { return std::string{LevelIds[info.index]}; });

TEST(KeyStrike, OnlyAnUpMoleIsHit)
{
    const struct { const char* what; int key; Ops ops; int hits; } cases[] = {
        {"up mole", Key::Up, {"effect bse_b4.wav", "picture 0 3", "hits 1"}, 1},
        {"peeking mole", Key::Left, {"hits 0"}, 0},
        {"empty hole", Key::Down, {"hits 0"}, 0},
        {"letter", 'A', {"hits 0"}, 0},
        {"space", Key::Space, {"hits 0"}, 0},
        {"shift", 16, {"hits 0"}, 0},
    };
    for (const auto& c : cases) {
        PlayScreen screen(Kantan);
        screen.round.StartRound();
        screen.state.HoleState = {HoleUp, HolePeek, HoleEmpty, HoleEmpty, HoleEmpty};
        screen.view.Take();
        screen.round.KeyStrike(c.key);
        EXPECT_EQ(screen.view.Take(), c.ops) << c.what;
        EXPECT_EQ(screen.state.HitCount, c.hits) << c.what;
    }
}

TEST(KeyStrike, TwoPressesOnOneMoleGiveOneHit)
{
    PlayScreen screen(Kantan);
    screen.round.StartRound();
    screen.HitLeftMole();
    screen.round.KeyStrike(Key::Left);
    EXPECT_EQ(screen.state.HitCount, 1);
}

// The rules of the first release let a key score in every state of the play screen.
// These pin down the mended behaviour; each says what the old rules did instead.

TEST(Mended, NoHitBeforeTheRoundStarts)
{
    PlayScreen screen(Kantan);
    screen.state.HoleState = {HoleEmpty, HoleUp, HoleEmpty, HoleEmpty, HoleEmpty}; // left by an earlier round
    screen.round.KeyStrike(Key::Left);
    // Old rules: a hit on a hole that shows no mole, the figure reading 1.
    EXPECT_EQ(screen.view.Take(), Ops{"hits 0"});
    EXPECT_EQ(screen.state.HitCount, 0);
}

TEST(Mended, StartEmptiesEveryHole)
{
    PlayScreen screen(Kantan);
    screen.state.HoleState = {HoleEmpty, HoleUp, HolePeek, HoleEmpty, HoleEmpty};
    screen.round.StartRound();
    EXPECT_EQ(screen.state.HoleState, (HoleStates{0, 0, 0, 0, 0}));
    // Old rules: the left mole of the earlier round could be hit in the first second.
    screen.round.KeyStrike(Key::Left);
    EXPECT_EQ(screen.state.HitCount, 0);
}

TEST(Mended, NoHitAfterGameOver)
{
    PlayScreen screen(Taihen);
    screen.round.StartRound();
    for (int hit = 0; hit < 29; ++hit)
        screen.HitLeftMole();
    screen.nextDraw = 0.0;
    screen.round.MoleStep(); // the left mole is up when the time runs out
    while (screen.round.Phase() == RoundPhase::Running)
        screen.round.ClockTick();
    screen.view.Take();

    screen.round.KeyStrike(Key::Left);
    // Old rules: the 30th hit after "げーむおーばー！" turned the lost round into "くりあ！".
    EXPECT_EQ(screen.view.Take(), Ops{"hits 29"});
    EXPECT_EQ(screen.state.HitCount, 29);
}

TEST(Mended, ClearRunsOncePerRound)
{
    PlayScreen screen(Futuu);
    screen.round.StartRound();
    for (int hit = 0; hit < 30; ++hit)
        screen.HitLeftMole();
    screen.view.Take();

    for (int key : {int{'A'}, Key::Enter, Key::Left})
        screen.round.KeyStrike(key);
    // Old rules: every key closed the music, replayed the fanfare and showed "くりあ！" again.
    EXPECT_EQ(screen.view.Take(), (Ops{"hits 30", "hits 30", "hits 30"}));
    EXPECT_EQ(screen.state.HitCount, 30);
}

TEST(RoundState, OutlivesTheRulesThatPlayedIt)
{
    RoundState kept;
    {
        std::int16_t timeLeft = Kantan.TimeLimit;
        RecordingView view;
        Round first(kept, timeLeft, view, [] { return 0.0; });
        first.StartRound();
        first.MoleStep();
        first.KeyStrike(Key::Left);
        first.MoleStep();
    }
    EXPECT_EQ(kept.HitCount, 1);
    EXPECT_EQ(kept.HoleState, (HoleStates{1, 2, 0, 0, 0})) << "the last step's pattern stays";
}
