#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Keeps the saves of one file by several processes (instances of the program) apart: while a SaveLock
// of a file is held, no other is, so that what one save reads of the file stays so until it has
// written it. It is an flock on a hidden file beside the file (lockFilePath()), removed again when the
// lock ends, so nothing stays beside the file. Another process's lock is waited for, at most
// `patience`. Where none can be held (a file system without locks, a folder that cannot be written),
// isHeld() is false and the save goes on unguarded: it is written whole all the same.
class SaveLock
{
public:
    explicit SaveLock(const QString &path, std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    bool isHeld() const { return m_fd >= 0; }

private:
    QByteArray m_path;
    int m_fd = -1;
};
