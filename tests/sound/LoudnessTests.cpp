#include <Loudness.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace pechi::loudness;

namespace {

struct Stretch {
    double Seconds;
    double Dbfs; // peak level of a 1 kHz sine; below -200 is silence
};

// A 1 kHz sine whose level steps through the stretches, on the left only or on both sides.
Channels Sine(const std::vector<Stretch>& stretches, double rate, bool bothSides = true)
{
    std::vector<float> wave;
    for (const Stretch& stretch : stretches) {
        const double amplitude = stretch.Dbfs < -200 ? 0 : std::pow(10.0, stretch.Dbfs / 20);
        const auto count = static_cast<std::size_t>(stretch.Seconds * rate);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(wave.size()) / rate;
            wave.push_back(static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 1000 * t)));
        }
    }
    return {wave, bothSides ? wave : std::vector<float>(wave.size(), 0.0f)};
}

TEST(Loudness, ReadsTheReferenceSignals)
{
    const struct {
        const char* Signal;
        std::vector<Stretch> Stretches;
        bool BothSides;
        double Lufs;
    } cases[] = {
        {"-20 dBFS on both sides", {{20, -20}}, true, -20.0},
        {"-20 dBFS on one side", {{20, -20}}, false, -23.0},
        {"-23 dBFS", {{20, -23}}, true, -23.0},
        {"-33 dBFS", {{20, -33}}, true, -33.0},
        {"quiet ends under the relative gate", {{10, -36}, {60, -23}, {10, -36}}, true, -23.0},
        {"near-silence under the absolute gate", {{10, -72}, {10, -36}, {60, -23}, {10, -36}, {10, -72}}, true, -23.0},
        {"two levels both inside the gates", {{20, -26}, {20.1, -20}, {20, -26}}, true, -23.0},
        {"shorter than one block, read over its length", {{0.2, -20}}, true, -20.0},
        // Seven blocks lie in the loud second, six more reach into it by a quarter, a half
        // or three quarters: all pass the gates.
        {"a loud second in silence", {{5, -300}, {1, -20}, {5, -300}}, true, -20 + 10 * std::log10(10.0 / 13)},
    };
    for (const auto& c : cases)
        for (double rate : {44100.0, 48000.0}) {
            SCOPED_TRACE(testing::Message() << c.Signal << " at " << rate << " Hz");
            EXPECT_NEAR(Integrated(Sine(c.Stretches, rate, c.BothSides), rate), c.Lufs, 0.1);
        }
}

TEST(Loudness, SilenceReadsSilent)
{
    EXPECT_EQ(Integrated(Sine({{2, -300}}, 44100), 44100), Silent);
    EXPECT_EQ(Integrated(Sine({{2, -80}}, 44100), 44100), Silent);
    EXPECT_EQ(Integrated(Channels{{}, {}}, 44100), Silent);
}

TEST(Loudness, ShortTermFollowsTheLevel)
{
    // 3 s at -20 dBFS, then 3 s at -30: a window over both reads their mean power.
    const double rate = 44100;
    const std::vector<double> windows = Windows(Sine({{3, -20}, {3, -30}}, rate), rate, 3, 1.5);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_NEAR(windows[0], -20.0, 0.1);
    EXPECT_NEAR(windows[1], 10 * std::log10((0.01 + 0.001) / 2), 0.1);
    EXPECT_NEAR(windows[2], -30.0, 0.1);
}

} // namespace
