// A program the Wayland-session tests start inside a compositor: one framed
// window of a fixed size (as the control panel and the search window are),
// filled with the colour given as its argument, with the decorations Qt draws
// on Wayland. It prints "shown" once the window is on the screen, then
// "state <maximised 0 or 1> <width>x<height>" at each change of the window's
// state or size, and runs until it is told to end.
#include "platform/application.h"
#include "platform/window.h"

#include <QTest>
#include <QWindow>

#include <cstdio>

namespace {

void report(const QWidget &window)
{
    std::printf("state %d %dx%d\n",
        window.windowHandle()->windowStates().testFlag(Qt::WindowMaximized) ? 1 : 0, window.width(),
        window.height());
    std::fflush(stdout);
}

class Reporter : public QObject
{
public:
    explicit Reporter(QWidget &window)
        : m_window(window)
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            report(m_window);
        return false;
    }

private:
    QWidget &m_window;
};

} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    if (argc != 2)
        return 2;
    const QColor colour = QColor::fromString(QString::fromLocal8Bit(argv[1]));
    Window window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setFrameKind(Window::DocumentWindow);
    window.setCloseBox(true);
    window.setResizable(false);
    window.setBounds(100, 100, 300, 200);
    window.setBackColor(Color::RGB(colour.red(), colour.green(), colour.blue()));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 20000))
        return 3;
    Reporter reporter(window);
    window.installEventFilter(&reporter);
    QObject::connect(
        window.windowHandle(), &QWindow::windowStateChanged, &window, [&window] { report(window); });
    std::printf("shown\n");
    report(window);
    return app.exec();
}
