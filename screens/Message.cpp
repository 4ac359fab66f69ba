#include "Message.h"

#include <QMessageBox>

void ShowGameMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ぺちころ"), text, QMessageBox::Ok, parent);
    box.exec();
}
