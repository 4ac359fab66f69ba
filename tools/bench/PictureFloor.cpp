// The floor a press's time to its picture is set against: the least a Qt 6 Widgets program
// does to answer a key or a click with a new picture, a window of the play screen's size
// and name with one 140 x 140 picture where the play screen has its left hole, changed at
// every key press and every press of the mouse's button.

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <array>

class PictureFloor : public QWidget {
public:
    PictureFloor() : picture_(this)
    {
        setWindowTitle(QStringLiteral("ぺちころ"));
        resize(642, 498);
        pictures_[0].fill(QColor(0xc3, 0xec, 0x9b));
        pictures_[1].fill(QColor(0x8a, 0x5a, 0x34));
        picture_.setGeometry(16, 192, 140, 140);
        picture_.setPixmap(pictures_[0]);
    }

protected:
    void keyPressEvent(QKeyEvent*) override { Change(); }
    void mousePressEvent(QMouseEvent*) override { Change(); }

private:
    void Change()
    {
        shown_ = 1 - shown_;
        picture_.setPixmap(pictures_[shown_]);
    }

    QLabel picture_;
    std::array<QPixmap, 2> pictures_{QPixmap(140, 140), QPixmap(140, 140)};
    int shown_ = 0;
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PictureFloor window;
    window.show();
    return app.exec();
}
