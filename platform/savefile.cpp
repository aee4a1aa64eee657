#include "platform/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

bool saveFileWhole(const QString &path, QByteArrayView bytes, QString *reason)
{
    QSaveFile file(path);
    const auto fail = [&] {
        if (reason)
            *reason = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // The bytes are flushed and checked here: commit() flushes too, but renames even when that
    // flush fails, which would put a truncated file in place of the old one.
    errno = 0;
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        // A write cut short by a full disk leaves Qt with no reason of its own; the system's is here.
        const int error = errno;
        fail();
        if (reason && error != 0)
            *reason = qt_error_string(error);
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail();
    return true;
}

void removeUnfinishedSaves(const QString &path)
{
    // The temporary name of a save: the file's own name with ".XXXXXX" added, each X a letter.
    const QFileInfo target(path);
    const QString prefix = target.fileName() + u'.';
    const auto isTemporaryName = [&prefix](const QString &name) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            return false;
        for (const QChar c : QStringView(name).sliced(prefix.size())) {
            if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
                return false;
        }
        return true;
    };
    QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (isTemporaryName(name))
            folder.remove(name);
    }
}
