// How the game fits itself to an X11 screen: the scale it asks of Qt and the scale its
// screens draw their layout at, on small screens, with panels, with the desktop's scale
// and the user's own, for the whole game or screen by screen; and again when the screen
// changes under it. Each row is a screen the game has been started on under Xvfb.

#include "FitScales.h"
#include "PlayScreen.h"
#include "ScreenFit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>

// How a failed comparison prints a size.
void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << "x" << size.height();
}

namespace {

// The play screen, the game's largest window, at its layout's size.
const QSize Largest = PlayScreen::Layout.size();

} // namespace

TEST(ScreenFit, TheLargestWindowIsThePlayScreen)
{
    EXPECT_EQ(Largest, QSize(642, 498));
}

// The scale the game ends up drawn at is Qt's (the user's, or the game's in its place, on
// top of the desktop's) times the layout's: every window's size is its layout's times that.
TEST(ScreenFit, TheGameIsDrawnAtTheLargestScaleThatShowsItWhole)
{
    struct Case {
        const char* screen;
        QSize size;
        std::optional<QSize> workArea;
        qreal desktopScale; // from Xft.dpi: 96 is 1
        qreal asked;        // QT_SCALE_FACTOR
        std::optional<qreal> qtFactor;
        qreal layoutScale;
        qreal drawn;
    };
    const Case cases[] = {
        // Too small for the game at one pixel to a pixel: the layout is drawn smaller, in
        // twentieths, down to half its size.
        {"640x480", {640, 480}, {}, 1, 1, {}, 0.95, 0.95},
        {"640x480 with a panel", {640, 480}, QSize(640, 456), 1, 1, {}, 0.8, 0.8},
        {"one pixel short", {641, 498}, {}, 1, 1, {}, 0.95, 0.95},
        {"exactly the play screen", {642, 498}, {}, 1, 1, {}, 1, 1},
        {"320x240, below half", {320, 240}, {}, 1, 1, {}, 0.5, 0.5},
        {"100x100", {100, 100}, {}, 1, 1, {}, 0.5, 0.5},
        {"640x480 at 150 %, Xft.dpi 144", {640, 480}, {}, 1.5, 1, 1 / 1.5, 0.95, 0.95},
        {"640x480 at 125 % with a panel, Xft.dpi 120", {640, 480}, QSize(640, 456), 1.25, 1, 0.8, 0.8, 0.8},
        // Too small at the scale asked: Qt's scale comes down to a quarter step that fits.
        {"800x600 asked 1.5", {800, 600}, {}, 1, 1.5, 1, 1, 1},
        {"800x600 at 150 %, Xft.dpi 144", {800, 600}, {}, 1.5, 1, 1 / 1.5, 1, 1},
        {"1366x768 with a panel asked 1.5", {1366, 768}, QSize(1366, 728), 1, 1.5, 1.25, 1, 1.25},
        {"1366x768 asked 2", {1366, 768}, {}, 1, 2, 1.5, 1, 1.5},
        {"1024x768 at 200 %, Xft.dpi 192", {1024, 768}, {}, 2, 1, 0.75, 1, 1.5},
        {"1366x768 at 125 % with a panel asked 1.5", {1366, 768}, QSize(1366, 728), 1.25, 1.5, 1, 1, 1.25},
        // The game fits at the scale asked: nothing changes.
        {"1024x768 asked 1.5", {1024, 768}, {}, 1, 1.5, {}, 1, 1.5},
        {"1366x768 asked 1.5", {1366, 768}, {}, 1, 1.5, {}, 1, 1.5},
        {"1024x768", {1024, 768}, {}, 1, 1, {}, 1, 1},
        {"1920x1080 at 150 %", {1920, 1080}, {}, 1.5, 1, {}, 1, 1.5},
        {"1920x1080 asked 1.33", {1920, 1080}, {}, 1, 1.33, {}, 1, 1.33},
        {"1024x768 asked 1.33", {1024, 768}, {}, 1, 1.33, {}, 1, 1.33},
        {"800x600 asked 1.33", {800, 600}, {}, 1, 1.33, 1, 1, 1},
        {"1920x1080 asked 2", {1920, 1080}, {}, 1, 2, {}, 1, 2},
        {"1920x1080 with a panel asked 2", {1920, 1080}, QSize(1920, 1040), 1, 2, {}, 1, 2},
        {"1920x1080 asked 3", {1920, 1080}, {}, 1, 3, 2, 1, 2},
        {"3840x2160 asked 3", {3840, 2160}, {}, 1, 3, {}, 1, 3},
        // Asked below one screen pixel to a pixel, which Qt cannot draw: Qt is given 1, and
        // the layout is drawn smaller, as on a small screen, never below half.
        {"640x480 asked 0.5", {640, 480}, {}, 1, 0.5, 1, 0.5, 0.5},
        {"1920x1080 asked 0.5", {1920, 1080}, {}, 1, 0.5, 1, 0.5, 0.5},
        {"1920x1080 asked 0.75", {1920, 1080}, {}, 1, 0.75, 1, 0.75, 0.75},
        {"1920x1080 asked 0.25", {1920, 1080}, {}, 1, 0.25, 1, 0.5, 0.5},
        {"1920x1080 at 150 % asked 0.5", {1920, 1080}, {}, 1.5, 0.5, 1 / 1.5, 0.75, 0.75},
        {"1024x768 at 200 % asked 0.5", {1024, 768}, {}, 2, 0.5, {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const QSize area = AvailableArea(c.size, c.workArea);
        const FitScales fit = FitScalesFor(area, c.desktopScale, c.asked, Largest);
        EXPECT_EQ(fit.qtFactor.has_value(), c.qtFactor.has_value());
        if (fit.qtFactor && c.qtFactor) {
            EXPECT_DOUBLE_EQ(*fit.qtFactor, *c.qtFactor);
        }
        // Qt draws the screen at its scale; the layout is fitted to the screen at that scale.
        const qreal qtScale = fit.qtFactor.value_or(c.asked) * c.desktopScale;
        EXPECT_GE(qtScale, 1 - 1e-9) << "Qt cannot draw below 1";
        const qreal layoutScale = LayoutScaleFor(area, qtScale, Largest, fit.largestLayoutScale);
        EXPECT_DOUBLE_EQ(layoutScale, c.layoutScale);
        EXPECT_DOUBLE_EQ(qtScale * layoutScale, c.drawn);
    }
}

// Scales set screen by screen are Qt's to draw; the layout is drawn smaller on a screen
// where the game would not show whole at its scale, as it is where Qt's scale comes down.
TEST(ScreenFit, ScalesSetPerScreenAreFittedByTheLayout)
{
    struct Case {
        const char* screen;
        QSize area;
        qreal pixelRatio; // the factor Qt draws the screen at
        qreal largest;    // the part of the factor asked below 1
        qreal layoutScale;
    };
    const Case cases[] = {
        {"1920x1080 at 3", {1920, 1080}, 3, 1, 0.7},
        {"1920x1080 at 2", {1920, 1080}, 2, 1, 1},
        {"1920x1080 with a panel at 2", AvailableArea({1920, 1080}, QSize(1920, 1040)), 2, 1, 1},
        {"1366x768 at 2", {1366, 768}, 2, 1, 0.75},
        {"1280x1024 at 2", {1280, 1024}, 2, 1, 0.95},
        {"1920x1080 at 1.33", {1920, 1080}, 1.33, 1, 1},
        {"800x600 at 1.33", {800, 600}, 1.33, 1, 0.9},
        {"1920x1080 asked 0.5", {1920, 1080}, 1, 0.5, 0.5},
        {"640x480 asked 0.5", {640, 480}, 1, 0.5, 0.5},
        {"640x480 asked 0.9", {640, 480}, 1, 0.9, 0.9},
        {"320x240 at 2", {320, 240}, 2, 1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const qreal scale = LayoutScaleFor(c.area, c.pixelRatio, Largest, c.largest);
        EXPECT_DOUBLE_EQ(scale, c.layoutScale);
        // The play screen shows whole, unless it is at its smallest.
        const QSizeF drawn = QSizeF(Largest) * scale * c.pixelRatio;
        EXPECT_TRUE(scale == 0.5 || (drawn.width() <= c.area.width() && drawn.height() <= c.area.height()));
    }
}

// When the screen changes under the game, Qt keeps the scale it was given at start-up, and
// the layout is drawn at what the start-up's rule gives at that scale: what a game started
// on the new screen draws, where it would be given the same scale; where the start-up
// brought Qt's scale down for a small screen, the layout goes no further up than 1.
TEST(ScreenFit, TheLayoutFollowsAChangedScreenByTheStartUpsRule)
{
    struct Screen {
        QSize size;
        std::optional<QSize> workArea;
    };
    struct Case {
        const char* change;
        Screen from;
        Screen to;
        qreal desktopScale;
        qreal asked;
        qreal layoutScale;
        bool asAtStartUp;
    };
    const Case cases[] = {
        {"1920x1080 shrunk to 640x480", {{1920, 1080}, {}}, {{640, 480}, {}}, 1, 1, 0.95, true},
        {"640x480 grown to 1920x1080", {{640, 480}, {}}, {{1920, 1080}, {}}, 1, 1, 1, true},
        {"640x480 given a panel", {{640, 480}, {}}, {{640, 480}, QSize(640, 456)}, 1, 1, 0.8, true},
        {"1920x1080 with a panel shrunk to 800x600", {{1920, 1080}, QSize(1920, 1040)}, {{800, 600}, QSize(800, 560)},
         1, 1, 1, true},
        {"320x240 grown to 640x480", {{320, 240}, {}}, {{640, 480}, {}}, 1, 1, 0.95, true},
        {"1920x1080 asked 0.5 shrunk to 640x480", {{1920, 1080}, {}}, {{640, 480}, {}}, 1, 0.5, 0.5, true},
        {"1920x1080 asked 2 shrunk to 1366x768", {{1920, 1080}, {}}, {{1366, 768}, {}}, 1, 2, 0.75, false},
        {"1920x1080 at 150 % shrunk to 1366x768 with a panel", {{1920, 1080}, {}}, {{1366, 768}, QSize(1366, 728)},
         1.5, 1, 0.9, false},
        {"640x480 at 150 % grown to 1920x1080", {{640, 480}, {}}, {{1920, 1080}, {}}, 1.5, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const FitScales atStart =
            FitScalesFor(AvailableArea(c.from.size, c.from.workArea), c.desktopScale, c.asked, Largest);
        const qreal qtScale = atStart.qtFactor.value_or(c.asked) * c.desktopScale;
        const QSize area = AvailableArea(c.to.size, c.to.workArea);
        const qreal scale = LayoutScaleFor(area, qtScale, Largest, atStart.largestLayoutScale);
        EXPECT_DOUBLE_EQ(scale, c.layoutScale);
        // A game started there is given the same scale by Qt, and so draws its layout at the
        // same scale too; or Qt's scale differs.
        const FitScales startedThere = FitScalesFor(area, c.desktopScale, c.asked, Largest);
        EXPECT_EQ(startedThere.qtFactor.value_or(c.asked) * c.desktopScale == qtScale, c.asAtStartUp);
    }
}

TEST(ScreenFit, ScreenFactorsBelowOneAreLeftToTheLayout)
{
    struct Case {
        const char* asked;
        const char* forQt;
        std::vector<ScreenFactor> factors;
    };
    const Case cases[] = {
        {"3", "3", {{"", 0, 3}}},
        {"left=1;right=2", "left=1;right=2", {{"left", 0, 1}, {"right", 1, 2}}},
        {"0.5", "1", {{"", 0, 0.5}}},
        {"left=0.5;right=2", "left=1;right=2", {{"left", 0, 0.5}, {"right", 1, 2}}},
        {"2;0.75", "2;1", {{"", 0, 2}, {"", 1, 0.75}}},
        // What Qt takes for no factor it leaves, and counts no place for.
        {"large;0.5;=;0", "large;1;=;0", {{"", 0, 0.5}}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const ScreenFactors factors = SplitScreenFactors(QString::fromLatin1(c.asked));
        EXPECT_EQ(factors.forQt, QString::fromLatin1(c.forQt));
        ASSERT_EQ(factors.asked.size(), c.factors.size());
        for (size_t i = 0; i < c.factors.size(); ++i) {
            EXPECT_EQ(factors.asked[i].name, c.factors[i].name);
            EXPECT_EQ(factors.asked[i].place, c.factors[i].place);
            EXPECT_DOUBLE_EQ(factors.asked[i].factor, c.factors[i].factor);
        }
    }
}

TEST(ScreenFit, AScreensFactorBelowOneIsFoundByNameOrPlaceAndTheLastHolds)
{
    const std::vector<ScreenFactor> asked = SplitScreenFactors(u"0.5;right=0.75;0.8;right=2;left=0.6").asked;
    EXPECT_DOUBLE_EQ(FactorBelowOne(asked, u"left", 0), 0.6);
    EXPECT_DOUBLE_EQ(FactorBelowOne(asked, u"first", 0), 0.5);
    EXPECT_DOUBLE_EQ(FactorBelowOne(asked, u"right", 1), 1);
    EXPECT_DOUBLE_EQ(FactorBelowOne(asked, u"third", 2), 0.8);
    EXPECT_DOUBLE_EQ(FactorBelowOne(asked, u"fourth", 3), 1);
}

// Qt reads its scales from the environment as the application is made: a factor below 1
// must be gone from it by then, on any platform.
TEST(ScreenFit, NoFactorBelowOneReachesQt)
{
    struct Case {
        const char* global;
        const char* perScreen;
        const char* globalForQt;
        const char* perScreenForQt;
    };
    const Case cases[] = {
        {"0.5", nullptr, "1", nullptr},
        {"1.5", nullptr, "1.5", nullptr},
        {nullptr, "left=0.5;right=2", nullptr, "left=1;right=2"},
        {"0.5", "3", "1", "3"},
        {"0", nullptr, "0", nullptr},
    };
    const auto set = [](const char* name, const char* value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    const auto read = [](const char* name) {
        return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    };
    const auto asBytes = [](const char* value) { return value ? std::optional<QByteArray>(value) : std::nullopt; };
    // Off X11: no display is read, only the factors.
    qunsetenv("DISPLAY");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.global ? c.global : "-") + " " + (c.perScreen ? c.perScreen : "-"));
        set("QT_SCALE_FACTOR", c.global);
        set("QT_SCREEN_SCALE_FACTORS", c.perScreen);
        const ScreenFit fit(Largest);
        EXPECT_EQ(read("QT_SCALE_FACTOR"), asBytes(c.globalForQt));
        EXPECT_EQ(read("QT_SCREEN_SCALE_FACTORS"), asBytes(c.perScreenForQt));
    }
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

// A window manager's work area leaves room for its frames; without one the whole screen
// is the game's.
TEST(ScreenFit, TheAreaIsTheWorkAreaLessFramesOrTheWholeScreen)
{
    EXPECT_EQ(AvailableArea({1024, 768}, std::nullopt), QSize(1024, 768));
    EXPECT_EQ(AvailableArea({1366, 768}, QSize(1366, 728)), QSize(1350, 688));
    EXPECT_EQ(AvailableArea({640, 480}, QSize(640, 456)), QSize(624, 416));
}

TEST(ScreenFit, TheDesktopsDpiIsReadFromItsResources)
{
    struct Case {
        const char* resources;
        std::optional<qreal> dpi;
    };
    const Case cases[] = {
        {"Xft.dpi:\t144", 144},
        {"Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120},
        {"Xft.dpi:192", 192},
        {"Xft.dpi:\t 96.5 ", 96.5},
        {"", {}},
        {"Xft.antialias:\t1\n", {}},
        {"Xft.dpi:\tlarge", {}},
        {"Xft.dpi:\t0", {}},
        {"Xft.dpi:\t-96", {}},
        {"Xft.dpi:\tlarge\nXft.dpi:\t144", 144},
    };
    for (const auto& [resources, dpi] : cases) {
        SCOPED_TRACE(resources);
        EXPECT_EQ(ResourceDpi(resources), dpi);
    }
}
