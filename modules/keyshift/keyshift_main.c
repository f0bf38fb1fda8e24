// SPDX-License-Identifier: GPL-3.0-or-later
/* The entry point of the keyshift module, of the older kind: "main", taking the library
   handle, which a C++ file cannot define. It builds the class in keyshift.cpp. */
#include "zol_object.h"

#pragma GCC diagnostic ignored "-Wmain"

void keyshift_setup(void *module);

ZOL_API void main(void *module);

void main(void *module)
{
    keyshift_setup(module);
}
