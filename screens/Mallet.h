#pragma once

#include <QCursor>
#include <QObject>
#include <QTimer>

class QWidget;

// The pointer over the play field: a toy mallet held up, which swings down at a press of
// the mouse's button and stays down while the button is held, and for a moment at least,
// so that a quick click shows it too. It strikes where the middle of its face is. The rest
// of the window keeps the usual arrow. A touch shows no pointer: after one the field hides
// it, until the mouse moves again.
class Mallet : public QObject {
    Q_OBJECT
public:
    // Watches the field's mouse and touches; the play screen puts it on once every other
    // watch of its own is on, so that it sees a touch before the strike takes it.
    explicit Mallet(QWidget* field);

    // The pictures for a layout drawn at that scale; nothing is made again for the same one.
    void SetScale(qreal layoutScale);
    // Lets go of the pictures, as the window closes for good.
    void Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Swing();
    void Unhide();
    void Show();

    QWidget* field_;
    qreal scale_ = 0;
    QCursor held_;
    QCursor swung_;
    bool down_ = false;   // the button is held
    bool hidden_ = false; // since a touch
    QTimer swing_;        // the least time the mallet stays down
};
