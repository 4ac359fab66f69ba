#include "Round.h"

#include <array>
#include <cmath>

namespace pechi {

namespace {

// Each draw r in 0..39 picks the first row whose last r it does not pass. In the first
// five rows one mole peeks while the mole of the next hole is up: the rhythm of the game.
struct PatternRow {
    int lastR;
    HoleStates holes;
};

constexpr std::array<PatternRow, 7> Patterns{{
    {9, {HolePeek, HoleUp, HoleEmpty, HoleEmpty, HoleEmpty}},
    {14, {HoleEmpty, HolePeek, HoleUp, HoleEmpty, HoleEmpty}},
    {19, {HoleEmpty, HoleEmpty, HolePeek, HoleUp, HoleEmpty}},
    {24, {HoleEmpty, HoleEmpty, HoleEmpty, HolePeek, HoleUp}},
    {29, {HoleUp, HoleEmpty, HoleEmpty, HoleEmpty, HolePeek}},
    {34, {HoleEmpty, HoleEmpty, HoleEmpty, HoleEmpty, HoleEmpty}},
    {39, {HolePeek, HolePeek, HolePeek, HolePeek, HolePeek}},
}};

} // namespace

void Round::MoleStep()
{
    DrawPattern();
    ShowHoles();
}

void Round::DrawPattern()
{
    const double scaled = std::floor(random_() * 40);
    if (!(scaled >= 0 && scaled < 40))
        return; // outside the source's range (Round.h)
    const auto r = static_cast<std::int16_t>(scaled);
    for (const auto& row : Patterns) {
        if (r <= row.lastR) {
            state_.HoleState = row.holes;
            return;
        }
    }
}

void Round::ShowHoles()
{
    for (int hole = 0; hole < HoleCount; ++hole) {
        switch (state_.HoleState[hole]) {
        case HoleEmpty: view_.SetHolePicture(hole, HoleEmptyPicture); break;
        case HolePeek: view_.SetHolePicture(hole, HolePeekPicture); break;
        case HoleUp: view_.SetHolePicture(hole, HoleUpPicture); break;
        default: break;
        }
    }
}

} // namespace pechi
