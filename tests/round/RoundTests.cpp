#include "Level.h"
#include "RecordingView.h"
#include "Round.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

using namespace pechi;
using Ops = std::vector<std::string>;

namespace {

// A play screen that has just opened for a level: the state as the whole run left it,
// the clock set by the menu, and a draw the test chooses.
struct OpenedPlayScreen {
    RoundState state;
    RecordingView view;
    double nextDraw = 0.0; // r = 0: the top mole peeks, the left one is up
    Round round{state, view, [this] { return nextDraw; }};

    explicit OpenedPlayScreen(const Level& level) { state.TimeLeft = level.TimeLimit; }

    // One mole step that puts the left mole up, and a press of ←.
    void HitLeftMole()
    {
        nextDraw = 0.0;
        round.MoleStep();
        round.KeyStrike(GameKey::Left);
    }
};

const char* const LevelIds[] = {"Kantan", "Futuu", "Taihen"};

const Ops StartOps{"timers on", "disable start", "disable quit", "disable menu", "mci play BackMidi from 0"};

// A number as the messages write it, in full-width digits.
std::string FullWidth(int number)
{
    std::string text;
    for (const char digit : std::to_string(number))
        text += std::string("\xEF\xBC") + char(0x90 + (digit - '0'));
    return text;
}

} // namespace

namespace pechi {
void PrintTo(const Level& level, std::ostream* os) { *os << level.Name; }
} // namespace pechi

// The message before a round tells the player what the round asks: its own level's time
// and the hits that clear it.
TEST(LevelTable, EachIntroStatesItsOwnLevelsTimeAndTheHitsToClear)
{
    for (const Level& level : Levels) {
        const std::string intro(level.IntroMessage);
        EXPECT_EQ(intro, "せいげんじかんは" + FullWidth(level.TimeLimit) + "びょう、" + FullWidth(ClearTarget) +
                             "ひきたたけばクリア！")
            << level.Name;
    }
}

TEST(LevelTable, EachLevelIsHarderThanTheOneBefore)
{
    for (std::size_t i = 1; i < Levels.size(); ++i) {
        EXPECT_LT(Levels[i].MoleIntervalMs, Levels[i - 1].MoleIntervalMs) << Levels[i].Name;
        EXPECT_LT(Levels[i].TimeLimit, Levels[i - 1].TimeLimit) << Levels[i].Name;
    }
}

TEST(HoleMap, KeysStrikeTheirHoles)
{
    const struct { GameKey key; std::optional<int> hole; } keys[] = {
        {GameKey::Up, 0}, {GameKey::Left, 1}, {GameKey::Enter, 2}, {GameKey::Right, 3}, {GameKey::Down, 4},
        {GameKey::Other, std::nullopt},
    };
    for (const auto& k : keys)
        EXPECT_EQ(HoleForKey(k.key), k.hole) << static_cast<int>(k.key);
}

class WholeRound : public ::testing::TestWithParam<Level> {};

TEST_P(WholeRound, ThirtiethHitClearsTheLevel)
{
    OpenedPlayScreen screen(GetParam());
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
                   "timers off", "message くりあ！", "enable quit", "enable menu"}));
    EXPECT_EQ(screen.state.HitCount, 30);
    EXPECT_EQ(screen.state.HoleState[1], HoleEmpty);
    EXPECT_EQ(screen.round.Phase(), RoundPhase::Ended);
}

TEST_P(WholeRound, TimeRunsOutInTimeLimitPlusOneTicks)
{
    const Level& level = GetParam();
    OpenedPlayScreen screen(level);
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
                                       "message げーむおーばー！", "timers off", "enable quit", "enable menu"}));
    EXPECT_EQ(screen.state.TimeLeft, -1);
    EXPECT_EQ(screen.round.Phase(), RoundPhase::Ended);

    // A tick that slips through while the box is open shows "-1" and ends nothing again.
    screen.round.ClockTick();
    EXPECT_EQ(screen.view.Take(), Ops{"time -1"});
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeRound, ::testing::ValuesIn(Levels),
                         [](const auto& param) { return std::string{LevelIds[param.index]}; });

TEST(KeyStrike, OnlyAnUpMoleIsHit)
{
    const struct { const char* what; GameKey key; Ops ops; int hits; } cases[] = {
        {"up mole", GameKey::Up, {"effect bse_b4.wav", "picture 0 3", "hits 1"}, 1},
        {"peeking mole", GameKey::Left, {"hits 0"}, 0},
        {"empty hole", GameKey::Down, {"hits 0"}, 0},
        {"a key of no hole", GameKey::Other, {"hits 0"}, 0},
    };
    for (const auto& c : cases) {
        OpenedPlayScreen screen(Kantan);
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
    OpenedPlayScreen screen(Kantan);
    screen.round.StartRound();
    screen.HitLeftMole();
    screen.round.KeyStrike(GameKey::Left);
    EXPECT_EQ(screen.state.HitCount, 1);
}

// The rules of the first release let a key score in every state of the play screen.
// These pin down the mended behaviour; each says what the old rules did instead.

TEST(Mended, NoHitBeforeTheRoundStarts)
{
    OpenedPlayScreen screen(Kantan);
    screen.state.HoleState = {HoleEmpty, HoleUp, HoleEmpty, HoleEmpty, HoleEmpty}; // left by an earlier round
    screen.round.KeyStrike(GameKey::Left);
    // Old rules: a hit on a hole that shows no mole, the figure reading 1.
    EXPECT_EQ(screen.view.Take(), Ops{"hits 0"});
    EXPECT_EQ(screen.state.HitCount, 0);
}

TEST(Mended, StartEmptiesEveryHole)
{
    OpenedPlayScreen screen(Kantan);
    screen.state.HoleState = {HoleEmpty, HoleUp, HolePeek, HoleEmpty, HoleEmpty};
    screen.round.StartRound();
    EXPECT_EQ(screen.state.HoleState, (HoleStates{0, 0, 0, 0, 0}));
    // Old rules: the left mole of the earlier round could be hit in the first second.
    screen.round.KeyStrike(GameKey::Left);
    EXPECT_EQ(screen.state.HitCount, 0);
}

TEST(Mended, NoHitAfterGameOver)
{
    OpenedPlayScreen screen(Taihen);
    screen.round.StartRound();
    for (int hit = 0; hit < 29; ++hit)
        screen.HitLeftMole();
    screen.nextDraw = 0.0;
    screen.round.MoleStep(); // the left mole is up when the time runs out
    while (screen.round.Phase() == RoundPhase::Running)
        screen.round.ClockTick();
    screen.view.Take();

    screen.round.KeyStrike(GameKey::Left);
    // Old rules: the 30th hit after "げーむおーばー！" turned the lost round into "くりあ！".
    EXPECT_EQ(screen.view.Take(), Ops{"hits 29"});
    EXPECT_EQ(screen.state.HitCount, 29);
}

TEST(Mended, ClearRunsOncePerRound)
{
    OpenedPlayScreen screen(Futuu);
    screen.round.StartRound();
    for (int hit = 0; hit < 30; ++hit)
        screen.HitLeftMole();
    screen.view.Take();

    for (GameKey key : {GameKey::Other, GameKey::Enter, GameKey::Left})
        screen.round.KeyStrike(key);
    // Old rules: every key closed the music, replayed the fanfare and showed "くりあ！" again.
    EXPECT_EQ(screen.view.Take(), (Ops{"hits 30", "hits 30", "hits 30"}));
    EXPECT_EQ(screen.state.HitCount, 30);
}

// Where a round can stand when a strike comes.
enum class Moment { BeforeTheStart, InTheRound, AfterGameOver };

void Reach(OpenedPlayScreen& screen, Moment moment)
{
    if (moment != Moment::BeforeTheStart)
        screen.round.StartRound();
    if (moment == Moment::AfterGameOver)
        while (screen.round.Phase() == RoundPhase::Running)
            screen.round.ClockTick();
    screen.view.Take();
}

// A press on a hole and the key of that hole are one rule: the same operations, the same
// state, in every phase and for every hole and what it holds. The other holes hold a mole
// up where the struck one does not, so a press that struck the wrong hole would score.
TEST(HoleStrike, StrikesAsTheHolesKeyDoes)
{
    for (Moment moment : {Moment::BeforeTheStart, Moment::InTheRound, Moment::AfterGameOver})
        for (int hole = 0; hole < HoleCount; ++hole)
            for (std::int16_t held : {HoleEmpty, HolePeek, HoleUp}) {
                SCOPED_TRACE("moment " + std::to_string(static_cast<int>(moment)) + ", hole " + std::to_string(hole) +
                             ", holding " + std::to_string(held));
                OpenedPlayScreen byKey(Taihen);
                OpenedPlayScreen byPress(Taihen);
                for (OpenedPlayScreen* screen : {&byKey, &byPress}) {
                    Reach(*screen, moment);
                    screen->state.HoleState.fill(held == HoleUp ? HoleEmpty : HoleUp);
                    screen->state.HoleState[hole] = held;
                }
                byKey.round.KeyStrike(HoleKeys[hole]);
                byPress.round.HoleStrike(hole);
                EXPECT_EQ(byPress.view.Take(), byKey.view.Take());
                EXPECT_EQ(byPress.state.HoleState, byKey.state.HoleState);
                const bool hit = moment == Moment::InTheRound && held == HoleUp;
                EXPECT_EQ(byPress.state.HitCount, hit ? 1 : 0);
            }
}

TEST(HoleStrike, ANumberOfNoHoleStrikesNone)
{
    for (int hole : {-1, HoleCount, 1000}) {
        OpenedPlayScreen screen(Kantan);
        Reach(screen, Moment::InTheRound);
        screen.state.HoleState.fill(HoleUp);
        screen.round.HoleStrike(hole);
        EXPECT_EQ(screen.view.Take(), Ops{"hits 0"}) << hole;
        EXPECT_EQ(screen.state.HoleState, (HoleStates{2, 2, 2, 2, 2})) << hole;
    }
}

TEST(HoleStrike, TheThirtiethHitByAPressClears)
{
    OpenedPlayScreen screen(Futuu);
    Reach(screen, Moment::InTheRound);
    for (int hit = 1; hit < 30; ++hit)
        screen.HitLeftMole();
    screen.nextDraw = 0.0;
    screen.round.MoleStep();
    screen.view.Take();
    screen.round.HoleStrike(1);
    EXPECT_EQ(screen.view.Take(), (Ops{"effect bse_b4.wav", "picture 1 3", "hits 30", "mci close BackMidi",
                                       "effect ose_b1.wav", "timers off", "message くりあ！", "enable quit",
                                       "enable menu"}));
    EXPECT_EQ(screen.round.Phase(), RoundPhase::Ended);
}

TEST(RoundState, OutlivesTheRulesThatPlayedIt)
{
    RoundState kept{.TimeLeft = Kantan.TimeLimit};
    {
        RecordingView view;
        Round first(kept, view, [] { return 0.0; });
        first.StartRound();
        first.ClockTick();
        first.MoleStep();
        first.KeyStrike(GameKey::Left);
        first.MoleStep();
    }
    EXPECT_EQ(kept.TimeLeft, Kantan.TimeLimit - 1);
    EXPECT_EQ(kept.HitCount, 1);
    EXPECT_EQ(kept.HoleState, (HoleStates{1, 2, 0, 0, 0})) << "the last step's pattern stays";
}
