// Process entry: no arguments, no environment; the start-up order lives in
// the application core.
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return 0;
}
