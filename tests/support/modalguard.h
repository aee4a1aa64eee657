#pragma once
// A modal window that nothing answers holds its test in the window's own event
// loop until CTest's timeout. The guard watches every application object a test
// program makes: a modal window that runs its loop (Qt's message boxes, file and
// colour dialogs, the program's own windows run with showModal) while no part of
// the test expects it fails the test at once, named by its class, title and
// text, and is closed, so that the test goes on to its end and fails there.
//
// A test that goes through such a window says so, with the code that answers
// it, for as long as the window may come up:
//
//     const ModalGuard::Expected<QMessageBox> boxes([&](QMessageBox &box) { ...click a button... });
//
// Each window of that class whose loop runs while the expectation lives is
// handed to the answer first thing in that loop; the answer must end the
// window's run before it returns (a click, a key, accept()). A window it
// leaves up fails the test like an unexpected one. Expectations nest: the
// innermost whose class fits takes the window.

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

namespace ModalGuard {

// Starts a guard in every application object made from now on (and in the
// one that exists). The test programs' mains call it.
void watchEveryApplication();

// What a failure says of a window: its class, title and text.
QString describe(const QWidget &window);

// How many times the guard of this application has looked for modal windows
// (for the guard's own tests: a wait until it has looked again).
int looks();

class Expectation
{
public:
    Expectation(const Expectation &) = delete;
    Expectation &operator=(const Expectation &) = delete;

    // Answers the window and returns true when it is of the expected class.
    virtual bool answer(QWidget &window) = 0;

protected:
    Expectation();
    virtual ~Expectation();
};

template<class W> class Expected final : public Expectation
{
public:
    explicit Expected(std::function<void(W &)> answer)
        : m_answer(std::move(answer))
    { }

    bool answer(QWidget &window) override
    {
        W *expected = dynamic_cast<W *>(&window);
        if (!expected)
            return false;
        m_answer(*expected);
        return true;
    }

private:
    std::function<void(W &)> m_answer;
};

} // namespace ModalGuard
