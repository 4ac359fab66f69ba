// The floor the game's figures are set against: the least a Qt 6 Widgets program does to
// show one window, the size of the game's title, under the same title.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(400, 294);
    window.show();
    return app.exec();
}
