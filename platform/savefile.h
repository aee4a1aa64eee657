#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces the file at `path` with `bytes`, whole: written beside it, then renamed over it, so that a
// failure at any point (a full disk, a file-size limit) leaves the old file as it was. Returns false
// when the file could not be written, with the system's reason in `reason` when given.
bool saveFileWhole(const QString &path, QByteArrayView bytes, QString *reason = nullptr);

// Removes the temporary files that saves of `path` left beside it when the process was killed
// before their rename: the file's name, a dot and six letters (where the file system names its
// temporary files at all). Nothing else is touched.
void removeUnfinishedSaves(const QString &path);
