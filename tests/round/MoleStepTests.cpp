/*
 * Pins down how a draw from [0, 1) becomes one of seven hole patterns, and how a mole step then
 * shows that pattern. Most tests hand the round a number they choose, so the pattern is known
 * beforehand; the last one feeds seeded random numbers and checks proportions instead. Results are
 * read from the RoundState the round works on and from the lines the RecordingView keeps.
 */
#include "RecordingView.h"
#include "Round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace pechi;

namespace {

// Members are built in the order they are declared, so round comes last: it is given state, view
// and a lambda that reads next at the moment of each draw.
struct Fixture {
    RoundState state{.TimeLeft = 100};
    RecordingView view;
    double next = 0;
    Round round{state, view, [this] { return next; }};

    HoleStates StatesAfterDraw(double u)
    {
        next = u;
        round.DrawPattern();
        return state.HoleState;
    }
};

constexpr HoleStates PeekTopUpLeft{1, 2, 0, 0, 0};
constexpr HoleStates PeekLeftUpCentre{0, 1, 2, 0, 0};
constexpr HoleStates PeekCentreUpRight{0, 0, 1, 2, 0};
constexpr HoleStates PeekRightUpBottom{0, 0, 0, 1, 2};
constexpr HoleStates PeekBottomUpTop{2, 0, 0, 0, 1};
constexpr HoleStates AllEmpty{0, 0, 0, 0, 0};
constexpr HoleStates AllPeek{1, 1, 1, 1, 1};

// r is the fortieth of [0, 1) that the draw falls in: 0.3 gives 12, so PeekLeftUpCentre. The first
// band spans ten values and the others five.
HoleStates ExpectedRow(int r)
{
    if (r <= 9) return PeekTopUpLeft;
    if (r <= 14) return PeekLeftUpCentre;
    if (r <= 19) return PeekCentreUpRight;
    if (r <= 24) return PeekRightUpBottom;
    if (r <= 29) return PeekBottomUpTop;
    if (r <= 34) return AllEmpty;
    return AllPeek;
}

} // namespace

TEST(DrawPattern, EveryDrawGivesItsRow)
{
    Fixture f;
    for (int r = 0; r < 40; ++r) {
        // Both ends of each r's slice of [0, 1) land in the same row.
        EXPECT_EQ(f.StatesAfterDraw(r / 40.0), ExpectedRow(r)) << "r = " << r;
        // For r = 39 this is the largest double below 1, so the draw stays inside the table.
        EXPECT_EQ(f.StatesAfterDraw(std::nextafter((r + 1) / 40.0, 0.0)), ExpectedRow(r)) << "r = " << r;
    }
}

TEST(DrawPattern, BandBoundaries)
{
    const struct { double u; HoleStates holes; } cases[] = {
        {9 / 40.0, PeekTopUpLeft},     {10 / 40.0, PeekLeftUpCentre},
        {14 / 40.0, PeekLeftUpCentre}, {15 / 40.0, PeekCentreUpRight},
        {29 / 40.0, PeekBottomUpTop},  {30 / 40.0, AllEmpty},
        {34 / 40.0, AllEmpty},         {35 / 40.0, AllPeek},
        {39 / 40.0, AllPeek},
    };
    Fixture f;
    for (const auto& c : cases)
        EXPECT_EQ(f.StatesAfterDraw(c.u), c.holes) << "u = " << c.u;
}

TEST(DrawPattern, DrawOutsideTheTableLeavesTheHoles)
{
    Fixture f;
    for (double u : {1.0, -0.01, 7.5, std::numeric_limits<double>::quiet_NaN()}) {
        // Set anew for each draw, to a row that neither end of the table gives, so clamping the
        // draw to 0 or 39 would show.
        f.state.HoleState = PeekRightUpBottom;
        EXPECT_EQ(f.StatesAfterDraw(u), PeekRightUpBottom) << "u = " << u;
    }
}

TEST(ShowHoles, DrawsAllFiveHolesInOrder)
{
    Fixture f;
    f.state.HoleState = {2, 1, 0, 9, 1}; // 9 is no state: its hole keeps its picture
    f.round.ShowHoles();
    EXPECT_EQ(f.view.Take(), (std::vector<std::string>{"picture 0 2", "picture 1 1", "picture 2 0", "picture 4 1"}));
}

TEST(MoleStep, RedrawsEveryHoleEvenForTheSamePattern)
{
    Fixture f;
    f.next = 0.0;
    f.round.MoleStep();
    // Drops the first step's lines, so the comparison below sees the second step alone.
    f.view.Take();
    f.state.HoleState[1] = HoleEmpty; // as if the left mole had just been hit
    f.round.MoleStep();
    EXPECT_EQ(f.state.HoleState, PeekTopUpLeft) << "the hit mole comes back up";
    EXPECT_EQ(f.view.Take(), (std::vector<std::string>{"picture 0 1", "picture 1 2", "picture 2 0", "picture 3 0",
                                                       "picture 4 0"}));
}

TEST(MoleStep, RhythmOverManySeededSteps)
{
    std::mt19937 engine(20261213);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    RoundState state;
    RecordingView view;
    Round round(state, view, [&] { return uniform(engine); });

    constexpr int Steps = 100000;
    int oneToHit = 0, leftUp = 0, moreThanOneUp = 0;
    for (int i = 0; i < Steps; ++i) {
        round.DrawPattern();
        int up = 0;
        for (auto s : state.HoleState)
            up += s == HoleUp;
        oneToHit += up == 1;
        moreThanOneUp += up > 1;
        leftUp += state.HoleState[1] == HoleUp;
    }
    // The standard error here is about 0.0014; these bounds are seven of them wide.
    EXPECT_NEAR(oneToHit / double(Steps), 0.75, 0.01);
    // The left mole is up only for r = 0 to 9, 10 of 40; one mole is up for r = 0 to 29, 30 of 40.
    EXPECT_NEAR(leftUp / double(Steps), 0.25, 0.01);
    EXPECT_EQ(moreThanOneUp, 0);
}
