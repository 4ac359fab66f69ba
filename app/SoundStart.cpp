/*
 * Hangs start-up work, the sound layer's start included, on the event dispatcher's next
 * aboutToBlock signal.
 */
#include "SoundStart.h"

#include "ProgramFolder.h"
#include "Sound.h"

#include <QAbstractEventDispatcher>

std::string SoundFolder()
{
    const std::string folder = ProgramFolder();
    return folder.ends_with('/') ? folder : folder + '/';
}

void OnceTheTitleIsDrawn(std::function<void()> start)
{
    // There is no dispatcher before the application object is made, so call this after it.
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, loop, std::move(start), Qt::SingleShotConnection);
}

void StartSoundOnceTheTitleIsDrawn()
{
    OnceTheTitleIsDrawn([] { pechi::sound::Start(SoundFolder()); });
}
