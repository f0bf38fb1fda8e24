// SPDX-License-Identifier: GPL-3.0-or-later
/* The packages the user added, by name and version, for problem reports. Every package root
   so far ("packages" in the support and application folders) comes with the application, so
   the list holds none of their packages. */
#include "app/prefs/packages_internal.h"

t_dictionary *packages_getuserlist(void) noexcept
{
    return dictionary_new();
}
