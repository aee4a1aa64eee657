// File references and the dialogs service they launch through.
#include "platform/filereference.h"
#include "platform/qtdialogs.h"

#include "../support/fakedialogs.h"
#include "../support/modalguard.h"
#include "../support/nonregularfiles.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// fromPath returns nullptr for an empty path, a relative path and a colon-separated path. An
// accepted path comes back normalised: "/tmp//a/./b/../Script.rtf" loses the doubled slash and the
// ".", and "b/.." cancels out, which leaves "/tmp/a/Script.rtf". name() is the last component and
// parent() is the folder above it.
TEST(FileReference, FormedFromAbsolutePathsOnly)
{
    EXPECT_EQ(FileReference::fromPath(QString()), nullptr);
    EXPECT_EQ(FileReference::fromPath(QStringLiteral("relative/file")), nullptr);
    EXPECT_EQ(FileReference::fromPath(QStringLiteral("Macintosh HD:Demos:Quick_Start")), nullptr);
    const FileReferencePtr file = FileReference::fromPath(QStringLiteral("/tmp//a/./b/../Script.rtf"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->absolutePath(), QStringLiteral("/tmp/a/Script.rtf"));
    EXPECT_EQ(file->name(), QStringLiteral("Script.rtf"));
    EXPECT_EQ(file->parent()->absolutePath(), QStringLiteral("/tmp/a"));
    // The root has no parent, so parent() gives nullptr there; fromPath("/") must itself succeed
    // or the dereference would crash.
    EXPECT_EQ(FileReference::fromPath(QStringLiteral("/"))->parent(), nullptr);
}

TEST(FileReference, ChildrenExistenceAndPersistentForm)
{
    // QTemporaryDir deletes the folder and everything in it when it goes out of scope, so the file
    // created below is removed with it.
    QTemporaryDir dir;
    const FileReferencePtr folder = FileReference::fromPath(dir.path());
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->exists());
    EXPECT_TRUE(folder->isFolder());

    // The non-ASCII name checks that the path keeps its characters through file creation, exists()
    // and the UTF-8 persistent form.
    const FileReferencePtr child = folder->child(QStringLiteral("Ünïcödé name.pref"));
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->exists()); // a reference need not name an existing file
    QFile file(child->absolutePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(child->exists());
    EXPECT_FALSE(child->isFolder());

    // child() refuses an empty name, the dot entries and any name holding a slash, so a child
    // always sits directly inside its folder.
    for (const QString &bad : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b")})
        EXPECT_EQ(folder->child(bad), nullptr) << bad.toStdString();

    // The persistent form is the absolute path as UTF-8, which is why the form rebuilt by
    // fromPersistentForm gives back the same path.
    const QByteArray form = child->persistentForm();
    EXPECT_EQ(form, child->absolutePath().toUtf8());
    const FileReferencePtr rebuilt = FileReference::fromPersistentForm(form);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->absolutePath(), child->absolutePath());
    EXPECT_EQ(FileReference::fromPersistentForm("not/absolute"), nullptr);
    // The explicit length 4 keeps the NUL byte and the "b" in the array, where a C-string
    // constructor would stop at the NUL. A form with an embedded NUL must be rejected.
    EXPECT_EQ(FileReference::fromPersistentForm(QByteArray("/a\0b", 4)), nullptr);
}

// What a path names, its links followed, asked without opening it.
TEST(FileReference, KindsOfItems)
{
    using namespace NonRegularFiles;
    using Kind = FileReference::Kind;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // at() gives the path of a name inside the temporary folder.
    const auto at = [&dir](const char *name) {
        return dir.filePath(QLatin1String(name));
    };
    QFile file(at("file.rtf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // QFile::link makes a symbolic link here, and kind() follows links, so link.rtf must report
    // the kind of file.rtf.
    ASSERT_TRUE(QFile::link(at("file.rtf"), at("link.rtf")));
    ASSERT_TRUE(QDir().mkdir(at("folder.rtf")));
    // The NonRegularFiles helpers make the remaining items; the cases table gives the kind each
    // one must report.
    makePipe(at("pipe.rtf"));
    makeSocket(at("socket.rtf"));
    makeDevice(at("device.rtf"));
    makeLoop(at("loop.rtf"));
    // nowhere.rtf is never created, so dangling.rtf points at nothing and, with links followed,
    // reports Kind::None just like a missing path.
    ASSERT_TRUE(QFile::link(at("nowhere.rtf"), at("dangling.rtf")));

    const struct
    {
        const char *name;
        Kind kind;
    } cases[] = {
        {"file.rtf", Kind::File},
        {"link.rtf", Kind::File},
        {"folder.rtf", Kind::Folder},
        {"pipe.rtf", Kind::Pipe},
        {"socket.rtf", Kind::Socket},
        {"device.rtf", Kind::Device},
        {"loop.rtf", Kind::Loop},
        {"dangling.rtf", Kind::None},
        {"missing.rtf", Kind::None},
        {"missing-folder/file.rtf", Kind::None},
    };
    // The watchdog watches the pipe's path and is checked after the loop. kind() must therefore
    // classify the pipe without opening it, because opening a FIFO for reading with no writer
    // blocks.
    const PipeWatchdog watchdog({at("pipe.rtf")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // fromPath still returns a reference for missing-folder/file.rtf because the path is
        // absolute, so kind() can be called on it and must give None.
        EXPECT_EQ(FileReference::fromPath(at(c.name))->kind(), c.kind);
    }
    EXPECT_FALSE(watchdog.fired());
}

// preferencesFolder is resolved from XDG_CONFIG_HOME. The variable is pointed at a folder under
// the temporary directory, read once, and restored before any assertion can end the test.
TEST(FileReference, WellKnownFolders)
{
    EXPECT_EQ(FileReference::applicationFolder()->absolutePath(), QCoreApplication::applicationDirPath());
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    const FileReferencePtr preferences = FileReference::preferencesFolder();
    qputenv("XDG_CONFIG_HOME", old);
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->absolutePath(), dir.filePath(QStringLiteral("config")));
    // The config folder did not exist before the call, yet isFolder() must be true, so
    // preferencesFolder() creates it.
    EXPECT_TRUE(preferences->isFolder());
}

// FakeDialogs::Installed makes the fake the current Dialogs for this scope. launch() must go
// through Dialogs, and the fake records the file-scheme URL built from the absolute path.
TEST(FileReference, LaunchGoesThroughTheDialogs)
{
    FakeDialogs::Installed dialogs;
    EXPECT_TRUE(FileReference::fromPath(QStringLiteral("/opt/corvel/Help/index.html"))->launch());
    EXPECT_EQ(dialogs->opened, QList<QUrl> {QUrl(QStringLiteral("file:///opt/corvel/Help/index.html"))});
}

// The fake answers from a single queue in push order, whatever kind of call comes next. Alternate
// goes to confirm, the colour to the first selectColor, the cancel to the second, and the two
// paths go to openFile and then saveFile.
TEST(Dialogs, FakeAnswersFromItsQueueInOrder)
{
    FakeDialogs::Installed dialogs;
    Dialogs &shown = Dialogs::instance();
    dialogs->answer(Dialogs::Button::Alternate);
    dialogs->answer(Color(0x123456));
    dialogs->answerCancel();
    dialogs->answer(QStringLiteral("/tmp/a.rtf"));
    dialogs->answer(QStringLiteral("/tmp/b.rtf"));

    Dialogs::Confirmation confirmation;
    confirmation.message = QStringLiteral("Save changes?");
    confirmation.actionCaption = QStringLiteral("Save");
    EXPECT_EQ(shown.confirm(confirmation), Dialogs::Button::Alternate);
    Color color(0xFF0000);
    EXPECT_TRUE(shown.selectColor(QStringLiteral("Markup colour 1"), color));
    EXPECT_EQ(color, Color(0x123456));
    // A cancelled colour prompt returns false and leaves the colour argument untouched.
    EXPECT_FALSE(shown.selectColor(QStringLiteral("again"), color));
    EXPECT_EQ(color, Color(0x123456));
    EXPECT_EQ(shown.openFile({{QStringLiteral("ALL"), {}}}), QStringLiteral("/tmp/a.rtf"));
    EXPECT_EQ(shown.saveFile(
                  {QStringLiteral("script"), {QStringLiteral("rtf")}}, QStringLiteral("Untitled"), QString()),
        QStringLiteral("/tmp/b.rtf"));
    // Once the queue is empty the fake answers as a cancel, which openFile reports as an empty
    // string.
    EXPECT_EQ(shown.openFile({}), QString()); // queue empty: cancelled
    shown.messageBox(QStringLiteral("done"));

    // value(0) yields a default Confirmation if nothing was recorded, so this check fails without
    // an out-of-range access.
    EXPECT_EQ(dialogs->confirmations.value(0).actionCaption, QStringLiteral("Save"));
    EXPECT_EQ(
        dialogs->colorPrompts, QStringList({QStringLiteral("Markup colour 1"), QStringLiteral("again")}));
    EXPECT_EQ(dialogs->saveRequests, QStringList {QStringLiteral("Untitled")});
    EXPECT_EQ(dialogs->messages, QStringList {QStringLiteral("done")});
    // Zero pending answers shows that every queued answer was taken, none left over.
    EXPECT_EQ(dialogs->pendingAnswers(), 0);
}

// Installed puts back the instance that was current before it when it leaves scope, so the
// process-wide Dialogs::instance() ends as it began.
TEST(Dialogs, InstallingReturnsThePreviousImplementation)
{
    Dialogs *before = &Dialogs::instance();
    {
        FakeDialogs::Installed dialogs;
        EXPECT_EQ(&Dialogs::instance(), &*dialogs);
    }
    EXPECT_EQ(&Dialogs::instance(), before);
}

// Real QMessageBoxes are shown here. The ModalGuard handler gets each box and clicks the button
// whose text equals caption.
TEST(QtDialogs, ConfirmationReportsTheButtonClicked)
{
    QtDialogs dialogs;
    Dialogs::Confirmation confirmation;
    confirmation.message = QStringLiteral("Save changes to \"Script\"?");
    confirmation.explanation = QStringLiteral("Your changes are lost if you don't save them.");
    confirmation.actionCaption = QStringLiteral("Save");
    confirmation.alternateCaption = QStringLiteral("Don't Save");
    confirmation.alternateVisible = true;
    const struct
    {
        const char *caption;
        Dialogs::Button button;
    } cases[] = {{"Save", Dialogs::Button::Action}, {"Don't Save", Dialogs::Button::Alternate},
        {"Cancel", Dialogs::Button::Cancel}};
    // Each box is answered with the button of this caption.
    QString caption;
    QString shown;
    // shown joins the text and the informative text with '|', so a box with no informative text
    // ends in a bare '|', as the messageBox check below expects.
    const ModalGuard::Expected<QMessageBox> boxes([&](QMessageBox &box) {
        shown = box.text() + u'|' + box.informativeText();
        for (QAbstractButton *button : box.buttons())
            if (button->text() == caption)
                button->click();
    });
    for (const auto &c : cases) {
        caption = QString::fromUtf8(c.caption);
        shown.clear();
        // confirm must map the clicked caption back to its Button. Confirmation sets no caption
        // for Cancel, so the box supplies that button.
        EXPECT_EQ(dialogs.confirm(confirmation), c.button) << c.caption;
        EXPECT_EQ(shown, confirmation.message + u'|' + confirmation.explanation);
    }

    caption = QStringLiteral("OK");
    shown.clear();
    // messageBox puts the whole string, blank line included, in the text and leaves the
    // informative text empty.
    dialogs.messageBox(QStringLiteral("first\n\nsecond"));
    EXPECT_EQ(shown, QStringLiteral("first\n\nsecond|"));
}

// Answers a file dialog as the operator would: with `goTo`, takes it to that
// folder first; types `name` and presses Return. Records the folder it opened in.
void typeName(QFileDialog &dialog, const QString &name, QString *openedIn, const QString &goTo = QString())
{
    *openedIn = dialog.directory().absolutePath();
    // openedIn is recorded before the move, so it reports where the dialog opened and not where
    // goTo sent it.
    if (!goTo.isEmpty())
        dialog.setDirectory(goTo);
    // fileNameEdit is the object name of the name field in Qt's widget-based file dialog. Without
    // that field the dialog is rejected, so the modal call returns instead of waiting forever.
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!field) {
        ADD_FAILURE() << "the file dialog has no name field";
        dialog.reject();
        return;
    }
    field->clear();
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
    // A dialog still visible after Return has refused the name. Rejecting it ends its modal loop,
    // so the test goes on and reports the failure.
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog did not take " << name.toStdString() << " in "
                      << openedIn->toStdString();
        dialog.reject();
    }
}

TEST(QtDialogs, SaveDialogOpensInTheScriptsFolderElseTheDocumentsAndAddsTheExtension)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString scripts = home.filePath(QStringLiteral("Scripts"));
    const QString started = home.filePath(QStringLiteral("started here"));
    for (const QString &folder : {documents, scripts, started})
        ASSERT_TRUE(QDir().mkpath(folder));
    // The documents folder of this home, and a working directory that is neither.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // With HOME redirected, the documents location becomes home/Documents. Moving the working
    // directory to "started here" exposes any dialog that opens in the current directory instead.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started));

    // The cases cover four rules. An empty folder means a new script. A folder that no longer
    // exists falls back to Documents. A name is given the "rtf" extension only when it has none of
    // its own, so "mynew" becomes mynew.rtf while notes.txt and Script.rtf stay as typed.
    const struct
    {
        const char *what;
        QString folder;
        const char *typed;
        QString expectedFolder;
        const char *expectedName;
    } cases[] = {
        {"a new script", QString(), "mynew", documents, "mynew.rtf"},
        {"beside the current script", scripts, "mynew", scripts, "mynew.rtf"},
        {"a script whose folder has gone", home.filePath(QStringLiteral("gone")), "mynew", documents,
            "mynew.rtf"},
        {"a name with its own extension", scripts, "notes.txt", scripts, "notes.txt"},
        {"a name that ends in the extension", scripts, "Script.rtf", scripts, "Script.rtf"},
    };
    // Each save dialog gets the name typed and Return; the folder it opened in is recorded.
    QString typed;
    QString openedIn;
    const ModalGuard::Expected<QFileDialog> saveDialogs(
        [&](QFileDialog &dialog) { typeName(dialog, typed, &openedIn); });
    QtDialogs dialogs;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        typed = QString::fromUtf8(c.typed);
        openedIn.clear();
        // The default name "Script" does not reach the result, because typeName clears the field
        // before typing.
        const QString chosen = dialogs.saveFile(
            {QStringLiteral("script"), {QStringLiteral("rtf")}}, QStringLiteral("Script"), c.folder);
        EXPECT_EQ(openedIn.toStdString(), c.expectedFolder.toStdString());
        // Comparing as std::string lets gtest print both paths when they differ.
        EXPECT_EQ(chosen.toStdString(),
            QString(c.expectedFolder + u'/' + QString::fromUtf8(c.expectedName)).toStdString());
    }

    QDir::setCurrent(oldCurrent);
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// The open dialog, in a folder of a named pipe, a socket, a device and a link
// that loops, gives back the pipe when its name is typed, waiting on none.
TEST(QtDialogs, OpenDialogGivesAPipeWithoutWaiting)
{
    using namespace NonRegularFiles;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.rtf"));
    makePipe(pipe);
    makeSocket(dir.filePath(QStringLiteral("socket.rtf")));
    makeDevice(dir.filePath(QStringLiteral("device.txt")));
    makeLoop(dir.filePath(QStringLiteral("loop.rtf")));

    QString chosen;
    QString openedIn;
    {
        // The watchdog's scope covers only the dialog, so the check is on the dialog listing the
        // folder and choosing the pipe.
        const PipeWatchdog watchdog({pipe});
        // The dialog opens wherever a dialog was last used.
        const ModalGuard::Expected<QFileDialog> openDialog([&](QFileDialog &dialog) {
            // dir.path() is passed as goTo because the dialog may open in another folder, and the
            // typed name must resolve beside the pipe.
            typeName(dialog, QStringLiteral("pipe.rtf"), &openedIn, dir.path());
        });
        // device.txt matches the first filter through "txt", and the pipe, socket and loop match
        // it through "rtf", so the dialog has to list every one of them.
        chosen = QtDialogs().openFile(
            {{QStringLiteral("Scripts"), {QStringLiteral("txt"), QStringLiteral("rtf")}},
                {QStringLiteral("All Files"), {}}});
        EXPECT_FALSE(watchdog.fired()) << "the dialog waited on the pipe";
    }
    EXPECT_EQ(chosen, pipe);
    // The chosen path must still name a pipe after the dialog has finished with it.
    EXPECT_EQ(FileReference::fromPath(pipe)->kind(), FileReference::Kind::Pipe);
}

// nameFilter writes each group as "name (patterns)". An extension becomes "*.ext", a group with no
// extensions becomes "*", and groups are joined with ";;", the separator QFileDialog reads between
// filters.
TEST(QtDialogs, NameFilters)
{
    EXPECT_EQ(QtDialogs::nameFilter({{QStringLiteral("ALL"), {}}}), QStringLiteral("ALL (*)"));
    EXPECT_EQ(
        QtDialogs::nameFilter({{QStringLiteral("Scripts"), {QStringLiteral("rtf"), QStringLiteral("txt")}},
            {QStringLiteral("ALL"), {}}}),
        QStringLiteral("Scripts (*.rtf *.txt);;ALL (*)"));
}

} // namespace
