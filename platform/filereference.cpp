/*
 * Wraps a cleaned absolute path in a shared reference; every factory builds it through fromPath,
 * so each reference holds a path that passed those checks. Queries ask the file system afresh on
 * each call and cache nothing, child and parent build new references from the path, and the
 * persistent form is the path itself in UTF-8.
 */
#include "platform/filereference.h"

#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>

#include <sys/stat.h>

FileReference::FileReference(QString cleanAbsolutePath)
    : m_path(std::move(cleanAbsolutePath))
{ }

FileReferencePtr FileReference::fromPath(const QString &absolutePath)
{
    if (absolutePath.isEmpty() || !QDir::isAbsolutePath(absolutePath) || absolutePath.contains(QChar(0)))
        return {};
    // Cleaning turns "/tmp//a/../b/" into "/tmp/b", so the same item always gets the same path.
    return FileReferencePtr(new FileReference(QDir::cleanPath(absolutePath)));
}

FileReferencePtr FileReference::resolve(const QString &absolutePath)
{
    FileReferencePtr file = fromPath(absolutePath);
    // Only the holding folder is checked: for "/old/script" the result is nil when /old is no
    // folder, whatever /old/script is; the root has no parent and so always resolves.
    const FileReferencePtr folder = file ? file->parent() : nullptr;
    if (folder && !folder->isFolder())
        return {};
    return file;
}

FileReferencePtr FileReference::fromPersistentForm(const QByteArray &form)
{
    return fromPath(QString::fromUtf8(form));
}

FileReferencePtr FileReference::preferencesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    // A fresh account may not have the folder yet; the settings file must be writable there.
    QDir().mkpath(folder);
    return fromPath(folder);
}

FileReferencePtr FileReference::applicationFolder()
{
    return fromPath(QCoreApplication::applicationDirPath());
}

QString FileReference::name() const
{
    return QFileInfo(m_path).fileName();
}

bool FileReference::exists() const
{
    return QFileInfo::exists(m_path);
}

bool FileReference::isFolder() const
{
    return QFileInfo(m_path).isDir();
}

FileReference::Kind FileReference::kindOfMode(unsigned mode)
{
    if (S_ISREG(mode))
        return Kind::File;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISFIFO(mode))
        return Kind::Pipe;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    return Kind::Device;
}

FileReference::Kind FileReference::kind() const
{
    struct stat status;
    if (::stat(QFile::encodeName(m_path).constData(), &status) == 0)
        return kindOfMode(status.st_mode);
    // stat follows links, so a link cycle fails with ELOOP and is told apart; every other failure,
    // a dangling link among them, counts as None.
    return errno == ELOOP ? Kind::Loop : Kind::None;
}

FileReferencePtr FileReference::child(const QString &name) const
{
    if (name.isEmpty() || name == u'.' || name == QStringLiteral("..") || name.contains(u'/'))
        return {};
    return fromPath(m_path + u'/' + name);
}

FileReferencePtr FileReference::parent() const
{
    // QFileInfo("/a").path() gives "/", so every chain of parent() calls ends at the root, whose
    // own parent is nil.
    if (m_path == u'/')
        return {};
    return fromPath(QFileInfo(m_path).path());
}

QByteArray FileReference::persistentForm() const
{
    return m_path.toUtf8();
}

bool FileReference::launch() const
{
    return Dialogs::instance().openWithDefaultApplication(QUrl::fromLocalFile(m_path));
}
