// SPDX-License-Identifier: GPL-3.0-or-later
/* zolrt: the thin program that starts the runtime in libZolAPI.so. */
#include "app/shell/startup.h"

int main(int argc, char **argv)
{
    return zol_runtime_main(argc, argv);
}
