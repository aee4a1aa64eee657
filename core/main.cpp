// Process entry: no arguments; the start-up order lives in the application
// core. The allocator's choice of large pages comes first, since it starts
// the process's image again.
#include "core/startup.h"
#include "platform/largepages.h"

int main(int argc, char **argv)
{
    LargePages::preferForAllocations(argv);
    return Startup::run(argc, argv);
}
