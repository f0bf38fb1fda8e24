// SPDX-License-Identifier: GPL-3.0-or-later
/* zolrt: the thin program that starts the runtime in libZolAPI.so. */
#include "app/shell/application.h"

int main(int argc, char **argv)
{
    return runtime_entry(argc, argv);
}
