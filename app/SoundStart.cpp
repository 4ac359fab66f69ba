#include "SoundStart.h"

#include "ProgramFolder.h"
#include "Sound.h"

#include <QAbstractEventDispatcher>

std::string SoundFolder()
{
    const std::string folder = ProgramFolder();
    return folder.ends_with('/') ? folder : folder + '/';
}

void StartSoundOnceTheTitleIsDrawn()
{
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, loop,
                     [] { pechi::sound::Start(SoundFolder()); }, Qt::SingleShotConnection);
}
