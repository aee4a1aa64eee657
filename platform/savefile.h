#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces the file at `path` with `bytes`, whole: written beside it, then renamed over it, so that a
// failure at any point (a full disk, a file-size limit) leaves the old file as it was. Returns false
// when the file could not be written.
bool saveFileWhole(const QString &path, QByteArrayView bytes);
