#include "platform/largepages.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace LargePages {

namespace {

constexpr const char *Variable = "GLIBC_TUNABLES";
constexpr const char *Name = "glibc.malloc.hugetlb";
// 1: the allocator advises the kernel to back its memory with huge pages.
constexpr const char *Value = "=1";

} // namespace

std::optional<std::string> tunablesWith(const char *current)
{
    if (current == nullptr || *current == '\0')
        return std::string(Name) + Value;
    // Tunables are name=value pairs joined by colons; any value of ours,
    // the user's included, is left as it is.
    const std::string value(current);
    for (size_t start = 0; start <= value.size();) {
        const size_t end = std::min(value.find(':', start), value.size());
        const std::string pair = value.substr(start, end - start);
        if (pair.compare(0, pair.find('='), Name) == 0)
            return std::nullopt;
        start = end + 1;
    }
    return value + ':' + Name + Value;
}

bool available()
{
    // "always" or "madvise" marked as [chosen]; "[never]", or no file, is none.
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    if (!file || !std::getline(file, modes))
        return false;
    return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

void preferForAllocations(char **argv)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
    if (argv == nullptr || argv[0] == nullptr || !available())
        return;
    const char *current = std::getenv(Variable);
    const std::optional<std::string> wanted = tunablesWith(current);
    if (!wanted)
        return;
    // By its own path, not /proc/self/exe: the process keeps its name.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return;
    path[length] = '\0';
    // Restored when the image cannot start again, so nothing changed for
    // what this process starts later.
    const std::string previous = current ? current : "";
    if (setenv(Variable, wanted->c_str(), 1) != 0)
        return;
    execv(path, argv);
    if (current)
        setenv(Variable, previous.c_str(), 1);
    else
        unsetenv(Variable);
#else
    (void)argv;
#endif
}

} // namespace LargePages
