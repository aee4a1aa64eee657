#pragma once

#include "platform/savefile.h"

#include <QByteArray>
#include <QString>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Leaves beside `path` what a save of it leaves when the process dies before the rename: a child
// process saves 4 kB over it under a file-size limit of 512 bytes with the limit's signal at its
// default, so the system kills it in the middle of the write. True when the child died that way.
inline bool leaveUnfinishedSave(const QString &path)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit size {};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 512;
        setrlimit(RLIMIT_FSIZE, &size);
        saveFileWhole(path, QByteArray(4096, 'x'));
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status)
        && WTERMSIG(status) == SIGXFSZ;
}
