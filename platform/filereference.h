#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class FileReference;
using FileReferencePtr = std::shared_ptr<FileReference>;

// A reference to a file or folder by its absolute path; the file need not
// exist. Shared by reference; a reference that cannot be formed is nil.
class FileReference
{
public:
    // The reference to an absolute path; nil for an empty or relative path.
    static FileReferencePtr fromPath(const QString &absolutePath);
    // The reference to an absolute path that resolves: its folder exists (the
    // item itself need not); nil otherwise, as for a script whose folder is gone.
    static FileReferencePtr resolve(const QString &absolutePath);
    // The reference rebuilt from persistentForm(); nil when it names no absolute path.
    static FileReferencePtr fromPersistentForm(const QByteArray &form);
    // The user's preferences folder (created when missing); nil when the system names none.
    static FileReferencePtr preferencesFolder();
    // The folder that holds the program's executable.
    static FileReferencePtr applicationFolder();

    // What a path names, its symbolic links followed. Only a File holds a script; a Loop is a link
    // that leads back round to itself; None is nothing at all (a link to nothing among it).
    enum class Kind
    {
        None,
        File,
        Folder,
        Pipe,
        Socket,
        Device,
        Loop
    };
    // The kind of an item from its mode bits (st_mode of stat).
    static Kind kindOfMode(unsigned mode);

    QString name() const;
    QString absolutePath() const { return m_path; }
    bool exists() const;
    bool isFolder() const;
    // Asks only the file system about the item, never opens it, so a pipe cannot block it.
    Kind kind() const;

    // The item called `name` inside this folder; nil when `name` is no plain file name.
    FileReferencePtr child(const QString &name) const;
    // The folder holding this item; nil for the root.
    FileReferencePtr parent() const;

    // Bytes from which fromPersistentForm() finds the same item again: the path in UTF-8.
    QByteArray persistentForm() const;

    // Opens the item with the default application (through the installed dialogs).
    bool launch() const;

private:
    explicit FileReference(QString cleanAbsolutePath);

    QString m_path;
};
