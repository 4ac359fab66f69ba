#include "Program.h"
#include "Fonts.h"
#include "PechiTitleLogo.h"
#include "Sound.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ぺちころ"));
    QApplication::setApplicationVersion(QStringLiteral("2.00"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pechikoro"));
    QApplication::setQuitOnLastWindowClosed(false); // screens end the game themselves
    InsertFontSubstitutes();

    ShowTitle();
    const int result = Program::Ended() ? 0 : app.exec();
    pechi::sound::Shutdown();
    return result;
}
