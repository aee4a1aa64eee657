#pragma once

// Common ground of the script-list and control-panel tests: settings in a
// fresh folder, answered dialogs, an empty script list and no editor.

#include "../support/fakedialogs.h"
#include "core/controls.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "panel/re3_ui.h"
#include "platform/listbox.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "platform/styledtextfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

class ScriptListTest : public ::testing::Test
{
protected:
    static inline const QString PrefName = QStringLiteral("Reruri3.pref");

    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        ASSERT_TRUE(m_files.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        closeEditor();
        VARS::initialise();
        CONTROLS::initialise();
        VARS::CV_DualScreen = false;
        VARS::CV_FullScreen = false;
        // Emptied quietly, so nothing of an earlier test reaches these settings.
        setRows({});
        XMLPreferences::release();
        XMLPreferences::InitPrefFile(PrefName);
        ASSERT_TRUE(XMLPreferences::prefs);
    }

    // Shows the control panel, as the operator sees it, and waits until it is on the screen.
    static void showControlPanel()
    {
        RE3_UI &ui = RE3_UI::instance();
        ui.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ui));
    }

    void TearDown() override
    {
        closeEditor();
        setRows({});
        XMLPreferences::release();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join(u'|').toStdString();
    }

    static void closeEditor()
    {
        if (RE3_Edit *editor = RE3_Edit::existing())
            editor->close();
        QApplication::processEvents();
    }

    static ListBox *list() { return RE3_UI::instance().UI_Scripts_List(); }
    static StyledTextField *field() { return RE3_Edit::instance().Prompt_Edit(); }
    static QString label() { return RE3_Edit::instance().Edit_FileName_Label()->text(); }

    // The text of a script file as the editor reads it.
    static QString readText(const QString &path)
    {
        QTextDocument doc;
        return loadStyledText(path, doc) ? doc.toPlainText() : QStringLiteral("<unreadable>");
    }

    // Rows added as they are, bypassing the rules of AddScript (and the store).
    static void setRows(const QStringList &paths, int selected = -1)
    {
        ListBox *rows = list();
        // The list reports some changes straight to its handler, past any signal blocker.
        const std::function<void()> handler = std::exchange(rows->onChange, nullptr);
        {
            const QSignalBlocker quiet(rows);
            rows->deleteAllRows();
            for (const QString &path : paths)
                rows->addRow({QFileInfo(path).fileName(), path});
            rows->setListIndex(selected);
        }
        rows->onChange = handler;
        // The buttons follow the rows, as after start-up's loading of the list.
        FUNCTIONS::UpdateUIScriptBtns();
    }

    static QStringList rowPaths()
    {
        QStringList paths;
        for (int row = 0; row < list()->rowCount(); ++row)
            paths << list()->cell(row, 1);
        return paths;
    }

    QString file(const QString &name) const { return m_files.filePath(name); }

    // The settings as a later start would read them: from the file.
    static std::optional<qint32> storedInteger(const QString &key)
    {
        const qint32 value = reread([&] { return XMLPreferences::GetPrefInteger(key, Missing); });
        return value == Missing ? std::nullopt : std::optional<qint32>(value);
    }
    static QString storedString(const QString &key)
    {
        return reread([&] { return XMLPreferences::GetPrefString(key, QString()); });
    }

    FakeDialogs::Installed m_dialogs;
    QTemporaryDir m_config;
    QTemporaryDir m_files;
    QByteArray m_oldConfig;

    // Reads from the settings file as it is on disk, then puts the live store back.
    template<class Read> static auto reread(Read read) -> decltype(read())
    {
        const XMLDictionary::DictionaryPtr live = XMLPreferences::prefs;
        const FileReferencePtr liveFile = XMLPreferences::prefFile;
        XMLPreferences::InitPrefFile(PrefName);
        auto value = read();
        XMLPreferences::prefs = live;
        XMLPreferences::prefFile = liveFile;
        return value;
    }

private:
    static constexpr qint32 Missing = -999;
};
