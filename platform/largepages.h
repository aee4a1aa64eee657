#pragma once

#include <optional>
#include <string>

// The program's big pictures (screen-sized surfaces, slides a screen wide,
// a long script's layout) are mostly fresh memory, and the kernel maps fresh
// memory a page at a time: at 4 KiB a page, a 4K screen's surface alone is
// 8,000 page faults. The C library's allocator can ask for transparent huge
// pages (2 MiB) instead, but reads that choice only from the environment at
// process start; so the process starts its image again, once, with it set.
namespace LargePages {

// The tunables value that adds the allocator's huge-page choice to `current`
// (the variable's value, or nil when unset), keeping what it holds; nothing
// when `current` already makes that choice, either way.
std::optional<std::string> tunablesWith(const char *current);

// Whether the kernel gives transparent huge pages to memory that asks for them.
bool available();

// Runs this program's image again, same process, same arguments, with the
// choice made; returns when there is nothing to do (already chosen, no huge
// pages, not the GNU C library) or when that fails, and the program goes on
// as it is. Call it first in main, before any thread or library starts.
void preferForAllocations(char **argv);

} // namespace LargePages
