/*
 * Takes the executable's folder from the kernel's own link, or else from Qt.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <filesystem>
#include <system_error>

std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Qt's path is text, so it is encoded back into file-name bytes.
    if (error || !executable.is_absolute())
        return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    return executable.parent_path().native();
}
