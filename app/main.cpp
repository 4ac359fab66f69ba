#include "Fonts.h"
#include "Pads.h"
#include "PlayScreen.h"
#include "ProgramFolder.h"
#include "ScreenFit.h"
#include "ScreenFlow.h"
#include "SingleInstance.h"
#include "Sound.h"
#include "SoundStart.h"
#include "Twips.h"

#include <QApplication>
#include <QPixmapCache>
#include <QScreen>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <malloc.h>

// Qt's own text is always UTF-8, but Xlib encodes the title that older window managers
// and taskbars read (WM_NAME) in the C library's character set: under the C locale
// ぺちころ would reach them as Latin-1 gibberish. QApplication has applied the user's
// locale by now; only the character set changes.
static void UseUtf8CharacterSet()
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Every picture a screen loads goes into Qt's pixmap cache, which keeps up to 10 MB: the
// pictures of the screens already gone stayed there for the rest of the game. A screen
// holds its own pictures while it is open; the cache keeps only small ones, such as the
// style's drawings of button faces.
static void KeepFewPixmapsCached()
{
    QPixmapCache::setCacheLimit(256); // kB
}

// The C library's allocator raises its bar for giving large blocks back to the system each
// time one is freed, and then keeps them: a tune's soundfont let go, an effect's file once
// decoded, a screen's pictures. With fixed bars every block of 64 KB or more goes back as
// it is freed, and free memory at the top of a heap beyond 128 KB. Over a whole かんたん
// round with its tune that keeps the peak at 44.8 MiB, against 45.4 MiB without.
static void GiveFreedMemoryBack()
{
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

int main(int argc, char* argv[])
{
    // A second game ends here, silently, before it has loaded a font or asked the display
    // anything: a launcher that stutters may start twenty at once.
    if (AnotherInstanceRuns())
        return 0;
    GiveFreedMemoryBack();
    const ScreenFit fit(PlayScreen::Layout.size());
    QApplication app(argc, argv);
    UseUtf8CharacterSet();
    QApplication::setApplicationName(QStringLiteral("ぺちころ"));
    QApplication::setApplicationVersion(QStringLiteral("2.00"));
    // The windows' app id on Wayland: the desktop ties them to the launcher of that name.
    QGuiApplication::setDesktopFileName(QStringLiteral(PECHI_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false); // screens end the game themselves
    UseGameFonts();
    KeepFewPixmapsCached();

    // Every window fits itself again, and the layout's scale with it, when its screen changes.
    SetLayoutScale(fit.LayoutScaleOn(*QGuiApplication::primaryScreen()));
    ScreenFlow screens(ProgramFolder(), [&fit](const QScreen& screen) { return fit.LayoutScaleOn(screen); });
    screens.ShowTitle();
    StartSoundOnceTheTitleIsDrawn();
    Pads pads;
    OnceTheTitleIsDrawn([&pads] { pads.Start(); });
    const int result = app.exec();
    pechi::sound::Shutdown();
    return result;
}
