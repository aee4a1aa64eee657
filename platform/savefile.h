#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <limits>

// Replaces the file at `path` with `bytes`, whole: written beside it under a hidden name of the
// program's own (temporaryNamePrefix()), locked while it is written, then renamed over it, so that a
// failure at any point (a full disk, a file-size limit) leaves the old file as it was and nothing
// beside it. What killed saves of the file left goes first (removeUnfinishedSaves()). A symbolic link
// is followed to the file it names, which is replaced and keeps its permissions. Returns false when
// the file could not be written, with the system's reason in `reason` when given (a file-size limit
// with its figure). Every reason given here is a sentence, ending with a full stop.
bool saveFileWhole(const QString &path, QByteArrayView bytes, QString *reason = nullptr);

// The hidden lock file of saves of `path` (links followed), beside the file it guards (see SaveLock).
QString lockFilePath(const QString &path);

// How the temporary file of a save of a file called `fileName` begins: a dot, that name and a mark no
// one gives a file of their own; six letters or digits follow.
QString temporaryNamePrefix(const QString &fileName);

// Removes the temporary files that saves of `path` left beside it when their process was killed
// before the rename: those whose lock no save holds, or, where the lock cannot be asked about (a file
// system without locks, another user's file), those left unwritten for a day. A save in progress, in
// this process or another, keeps its temporary. Nothing else is touched.
void removeUnfinishedSaves(const QString &path);

// A file opened for reading by openRegularFile(): its descriptor and size, or -1 with the system's
// error and, where the path names something, that item's mode (st_mode), links followed.
struct OpenedFile
{
    int fd = -1;
    int error = 0;
    unsigned mode = 0;
    qint64 size = 0;
};

// Opens `path` for reading when it is a regular file (or a link to one). Anything else (a named
// pipe, a socket, a device, a folder) is refused without being opened, so nothing waits for a
// writer and no writer waiting at a pipe's other end is let through; what was opened is asked
// again, as the path may have been swapped in between. The caller closes the descriptor.
OpenedFile openRegularFile(const QString &path);

// Reads the whole of `path` into `bytes` when it is a regular file (or a link to one). Anything else
// (a named pipe, a socket, a device, a folder) is refused without being opened for reading, and
// nothing waits for a writer. A file of more than `largest` bytes is refused as too large (EFBIG)
// before anything is read, or as soon as a file that grows passes it. False with the system's
// reason in `reason` when given.
bool readRegularFile(const QString &path, QByteArray *bytes, QString *reason = nullptr,
    qint64 largest = std::numeric_limits<qint64>::max());

// Keeps what is at `path` under `copyPath` before something is written over it: a regular file of
// at most `largestCopy` bytes is copied whole; a larger one, and a named pipe, socket or device (or
// a link that ends in none of the above), which holds nothing that can be read without waiting, is
// moved there itself. True when nothing is at `path`; false for a folder and when the copy could not
// be made, with the system's reason in `reason` when given.
bool keepBeside(const QString &path, const QString &copyPath,
    qint64 largestCopy = std::numeric_limits<qint64>::max(), QString *reason = nullptr);
