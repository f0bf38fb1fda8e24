// SPDX-License-Identifier: GPL-3.0-or-later
/* zolrt: the thin program that starts the runtime in libZolAPI.so. The crash handler goes in
   during this program's static initialisation, before main, and only here: other programs that
   load the library keep their own handlers. */
#include "app/shell/application.h"
#include "app/shell/crashhandler_internal.h"

namespace {

[[maybe_unused]] const int crash_handler_installed = (crash_install(), 0);

}  // namespace

int main(int argc, char **argv)
{
    return runtime_entry(argc, argv);
}
