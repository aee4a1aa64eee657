// The modal guard of every test program: a modal window that runs its loop
// while no test expects it fails the test at once, named by its class, title
// and text, and is closed, so that the test goes on instead of waiting for
// CTest's timeout; windows a test expects go to the answer it gave. Each test
// makes its own application, as the programs that run the whole program do:
// every application gets its guard.
#include "modalguard.h"

#include "platform/bevelbutton.h"
#include "platform/statictext.h"
#include "platform/window.h"

#include <QApplication>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A window of the program's own kind, run with showModal.
class ModalPanel : public Window
{
    Q_OBJECT

public:
    ModalPanel()
    {
        setFrameKind(MovableModal);
        setWindowTitle(u"Screen Settings"_s);
        setBounds(100, 100, 300, 120);
        auto *note = new StaticText(this);
        note->setText(u"Which screen prompts?"_s);
        note->setGeometry(10, 10, 280, 20);
        auto *ok = new BevelButton(this);
        ok->setText(u"OK"_s);
        ok->setGeometry(200, 80, 80, 24);
    }
};

class ModalGuardTest : public ::testing::Test
{
protected:
    // Far beyond the guard's first look, which comes first thing in the
    // window's loop; only a guard that does not act waits this long.
    static constexpr int GiveUpMs = 10000;

    // The failures recorded while `run` runs a modal window to its end. A
    // window still up when the guard should long have acted is closed here.
    QStringList failuresOf(const std::function<void()> &run)
    {
        ::testing::TestPartResultArray results;
        bool gaveUp = false;
        {
            const ::testing::ScopedFakeTestPartResultReporter caught(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            QTimer giveUp;
            giveUp.setSingleShot(true);
            QObject::connect(&giveUp, &QTimer::timeout, &giveUp, [&gaveUp] {
                gaveUp = true;
                QWidget *modal = QApplication::activeModalWidget();
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else if (modal)
                    modal->hide();
            });
            giveUp.start(GiveUpMs);
            run();
        }
        EXPECT_FALSE(gaveUp) << "the guard left the window up for " << GiveUpMs << " ms";
        QStringList messages;
        for (int i = 0; i < results.size(); ++i)
            messages << QString::fromStdString(results.GetTestPartResult(i).message());
        return messages;
    }

    static QString unexpected() { return u"came up that the test did not expect"_s; }

    int m_argc = 1;
    char *m_argv[2] = {m_name, nullptr};
    static inline char m_name[] = "run_modalguard";
    QApplication m_app {m_argc, m_argv};
};

TEST_F(ModalGuardTest, UnexpectedModalWindowsFailTheTestNamedAndAreClosed)
{
    struct Case
    {
        const char *what;
        std::function<void()> run;
        QStringList named;
    };
    const Case cases[] = {
        {"a message box",
            [] {
                QMessageBox box(QMessageBox::Warning, u"Corvel"_s, u"The script could not be saved."_s,
                    QMessageBox::Ok | QMessageBox::Cancel);
                box.setInformativeText(u"The disk is full."_s);
                box.exec();
                EXPECT_EQ(box.clickedButton(), nullptr);
            },
            {u"QMessageBox titled \u201CCorvel\u201D"_s, u"\u201CThe script could not be saved.\u201D"_s,
                u"\u201CThe disk is full.\u201D"_s, u"OK"_s, u"Cancel"_s}},
        {"a save dialog",
            [] {
                QFileDialog dialog(nullptr, u"Save Script"_s);
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                EXPECT_EQ(dialog.exec(), QDialog::Rejected);
            },
            {u"QFileDialog titled \u201CSave Script\u201D"_s}},
        {"a colour picker",
            [] {
                QColorDialog dialog(Qt::red);
                dialog.setWindowTitle(u"Define Color #1"_s);
                EXPECT_EQ(dialog.exec(), QDialog::Rejected);
            },
            {u"QColorDialog titled \u201CDefine Color #1\u201D"_s}},
        {"a window of the program's own run modally",
            [] {
                ModalPanel panel;
                panel.showModal();
                EXPECT_FALSE(panel.isVisible());
            },
            {u"ModalPanel titled \u201CScreen Settings\u201D"_s, u"\u201CWhich screen prompts?\u201D"_s,
                u"\u201COK\u201D"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList failures = failuresOf(c.run);
        ASSERT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
        EXPECT_TRUE(failures[0].contains(unexpected())) << failures[0].toStdString();
        for (const QString &part : c.named)
            EXPECT_TRUE(failures[0].contains(part))
                << part.toStdString() << " in " << failures[0].toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The guard looks first thing in the window's loop: an answer that the test
// queued without declaring the window does not slip through, however quick.
TEST_F(ModalGuardTest, AnUndeclaredAnswerFailsHoweverQuickItComes)
{
    const std::function<void(const std::function<void()> &)> queues[] = {
        [](const std::function<void()> &click) { QTimer::singleShot(0, qApp, click); },
        [](const std::function<void()> &click) {
            QMetaObject::invokeMethod(qApp, click, Qt::QueuedConnection);
        },
    };
    for (const auto &queue : queues) {
        const QStringList failures = failuresOf([&] {
            QMessageBox box(QMessageBox::NoIcon, QString(), u"Replaced 3 instances."_s, QMessageBox::Ok);
            queue([&box] { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); });
            box.exec();
        });
        ASSERT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
        EXPECT_TRUE(failures[0].contains(u"\u201CReplaced 3 instances.\u201D"_s))
            << failures[0].toStdString();
    }
}

// Expected windows go to their answer, the innermost expectation of their
// class first; once it ends, the same window is unexpected again.
TEST_F(ModalGuardTest, ExpectedWindowsGoToTheirAnswer)
{
    QStringList answered;
    const QStringList failures = failuresOf([&] {
        const ModalGuard::Expected<QFileDialog> files([&](QFileDialog &dialog) {
            answered << u"file dialog "_s + dialog.windowTitle();
            dialog.reject();
        });
        const ModalGuard::Expected<ModalPanel> panels([&](ModalPanel &panel) {
            answered << u"panel"_s;
            panel.hide();
        });
        {
            const ModalGuard::Expected<QMessageBox> boxes([&](QMessageBox &box) {
                answered << box.text();
                for (QAbstractButton *button : box.buttons())
                    if (button->text() == u"Replace"_s)
                        QTest::mouseClick(button, Qt::LeftButton);
            });
            QMessageBox box(QMessageBox::Question, QString(), u"Replace \u201Cx.rtf\u201D?"_s);
            QPushButton *replace = box.addButton(u"Replace"_s, QMessageBox::AcceptRole);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            EXPECT_EQ(box.clickedButton(), replace);
            // Not a box: it goes past the boxes' answer to the file dialogs'.
            QFileDialog dialog(nullptr, u"Open"_s);
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
            ModalPanel panel;
            panel.showModal();
        }
        QMessageBox after(QMessageBox::NoIcon, QString(), u"After"_s, QMessageBox::Ok);
        after.exec();
    });
    EXPECT_EQ(answered, (QStringList {u"Replace \u201Cx.rtf\u201D?"_s, u"file dialog Open"_s, u"panel"_s}));
    ASSERT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures[0].contains(unexpected()));
    EXPECT_TRUE(failures[0].contains(u"\u201CAfter\u201D"_s)) << failures[0].toStdString();
}

// An answer that finds nothing to click leaves the window up: that fails at
// once too, and names the window.
TEST_F(ModalGuardTest, AWindowItsAnswerLeavesUpFails)
{
    bool handed = false;
    const QStringList failures = failuresOf([&] {
        const ModalGuard::Expected<QMessageBox> boxes([&](QMessageBox &) { handed = true; });
        QMessageBox box(QMessageBox::NoIcon, QString(), u"The script could not be saved."_s, QMessageBox::Ok);
        box.exec();
    });
    EXPECT_TRUE(handed);
    ASSERT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures[0].contains(u"left up by the answer"_s)) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(u"\u201CThe script could not be saved.\u201D"_s))
        << failures[0].toStdString();
}

// A modal window merely shown, with no loop of its own (the search window),
// holds nothing up: the guard leaves it alone.
TEST_F(ModalGuardTest, ModalWindowsWithoutALoopOfTheirOwnAreLeftAlone)
{
    ModalPanel panel;
    const QStringList failures = failuresOf([&] {
        panel.show();
        const int before = ModalGuard::looks();
        const QDeadlineTimer deadline(GiveUpMs);
        while (ModalGuard::looks() < before + 3 && !deadline.hasExpired())
            QTest::qWait(10);
        EXPECT_GE(ModalGuard::looks(), before + 3);
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(panel.isVisible());
}

} // namespace

#include "run_modalguard.moc"
