// A program the Wayland-session tests start inside a compositor: one
// full-screen window of one colour per argument "<screen>:<#rrggbb>", made
// as the program makes its full-screen windows (placed on the screen, then
// switched to full screen; the first before it is shown, the others after).
// It reports the platform and the screens on standard output, "shown" once
// every window is on the screen, and runs until it is told to end.
#include "platform/application.h"
#include "platform/screens.h"
#include "platform/window.h"

#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    for (int i = 0; i < Screens::count(); ++i) {
        const QRect b = Screens::bounds(i);
        std::printf("screen %d %d %d %d %d\n", i, b.x(), b.y(), b.width(), b.height());
    }
    std::fflush(stdout);

    std::vector<std::unique_ptr<Window>> windows;
    for (int i = 1; i < argc; ++i) {
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(QLatin1Char(':'));
        if (parts.size() != 2)
            return 2;
        const QColor colour = QColor::fromString(parts[1]);
        auto window = std::make_unique<Window>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setFrameKind(Window::PlainBox);
        window->setBackColor(Color::RGB(colour.red(), colour.green(), colour.blue()));
        // A windowed rectangle inside the screen, as the editor has before full screen.
        window->setBounds(Screens::bounds(parts[0].toInt()).adjusted(60, 80, -60, -80));
        if (windows.empty()) {
            window->setFullScreen(true);
            window->show();
        } else {
            window->show();
            window->setFullScreen(true);
        }
        windows.push_back(std::move(window));
    }
    for (const auto &window : windows) {
        if (!QTest::qWaitForWindowExposed(window.get(), 20000))
            return 3;
    }
    std::printf("shown\n");
    std::fflush(stdout);
    return app.exec();
}
