#include "platform/savefile.h"

#include <QSaveFile>

bool saveFileWhole(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The bytes are flushed and checked here: commit() flushes too, but renames even when that
    // flush fails, which would put a truncated file in place of the old one.
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
