#pragma once

#include "core/xmlpreferences.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// A fresh, empty configuration folder for the settings file while it lives:
// XDG_CONFIG_HOME points at it, and the settings store is unbound at both ends
// (the test binds it with InitPrefFile when it wants to).
class SettingsFolder
{
public:
    SettingsFolder()
        : m_previous(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path()));
        XMLPreferences::release();
    }
    ~SettingsFolder()
    {
        XMLPreferences::release();
        qputenv("XDG_CONFIG_HOME", m_previous);
    }
    SettingsFolder(const SettingsFolder &) = delete;
    SettingsFolder &operator=(const SettingsFolder &) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};
