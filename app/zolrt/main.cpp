// SPDX-License-Identifier: GPL-3.0-or-later
/* zolrt: the thin program that starts the runtime in libZolAPI.so. The crash handler goes in
   during this program's static initialisation, before main, and only here: other programs that
   load the library keep their own handlers. The process's heap policy goes in earlier still,
   before any library initialises, so the tables the runtime library builds while it
   initialises are kept by the same policy; start-up sets it again, to no effect.
   With the address sanitizer the heap is the sanitizer's, and start-up alone sets it. A web
   view re-runs this program as its browser child, which goes its own way before anything
   else. */
#include "app/shell/application.h"
#include "app/shell/system/crashhandler_internal.h"
#include "platform/heap_os.h"
#include "platform/linktables_os.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZOLRT_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOLRT_SANITIZED_HEAP 1
#endif
#endif

namespace {

[[maybe_unused]] const int crash_handler_installed = (crash_install(), 0);

#if !defined(ZOLRT_SANITIZED_HEAP)
void heap_policy(int, char **, char **)
{
    os_heap_keepfreed();
}

// Functions of the program's pre-initialisation array run before every library's initialisers.
using PreinitFunction = void (*)(int, char **, char **);
[[gnu::section(".preinit_array"), gnu::used]] PreinitFunction heap_policy_first = heap_policy;
#endif

}  // namespace

int main(int argc, char **argv)
{
    runtime_webchild(argc, argv);  // a web view's browser child ends here
    // Linked: the libraries' symbol tables are not read again until a module is opened.
    os_linktables_giveback();
    return runtime_entry(argc, argv);
}
