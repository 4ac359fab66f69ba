// The floor the game's figures are set against: the least a Qt 6 Widgets program does to
// show one window like the game's title, a frameless splash screen of its size and name.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("ぺちころ"));
    window.resize(400, 294);
    window.show();
    return app.exec();
}
