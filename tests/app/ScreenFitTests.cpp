// How the game fits itself to an X11 screen: the scale it asks of Qt and the scale its
// screens draw their layout at, on small screens, with panels, with the desktop's scale
// and the user's own. Each row is a screen the game has been started on under Xvfb.

#include "FitScales.h"
#include "PlayScreen.h"

#include <gtest/gtest.h>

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
        {"640x480 asked 0.5", {640, 480}, {}, 1, 0.5, {}, 1, 0.5},
        {"1920x1080 at 150 %", {1920, 1080}, {}, 1.5, 1, {}, 1, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const FitScales fit = FitScalesFor(AvailableArea(c.size, c.workArea), c.desktopScale, c.asked, Largest);
        EXPECT_EQ(fit.qtFactor.has_value(), c.qtFactor.has_value());
        if (fit.qtFactor && c.qtFactor) {
            EXPECT_DOUBLE_EQ(*fit.qtFactor, *c.qtFactor);
        }
        EXPECT_DOUBLE_EQ(fit.layoutScale, c.layoutScale);
        EXPECT_DOUBLE_EQ(fit.qtFactor.value_or(c.asked) * c.desktopScale * fit.layoutScale, c.drawn);
    }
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
