// Process entry: no arguments; the start-up order lives in the application
// core.
#include "core/startup.h"

int main(int argc, char **argv)
{
    return Startup::run(argc, argv);
}
