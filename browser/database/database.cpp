// SPDX-License-Identifier: GPL-3.0-or-later
/* The database facade's method cache. The outside SQL classes give all their instances the
   same functions, so each is looked up once on its class and kept here. The view's own
   function joins when views exist. Main thread. */
#include "browser/database/database_internal.h"

#include <iterator>

namespace {

struct CachedMethod {
    const char *name;
    bool on_result;  // a method of "sqlite_result" rather than of "sqlite"
    method function;
};

CachedMethod cached[] = {
    {"execstring", false, nullptr},     {"getlastinsertid", false, nullptr},
    {"starttransaction", false, nullptr}, {"endtransaction", false, nullptr},
    {"flush", false, nullptr},          {"createview", false, nullptr},
    {"removeview", false, nullptr},
    {"nextrecord", true, nullptr},      {"reset", true, nullptr},
    {"clear", true, nullptr},           {"numrecords", true, nullptr},
    {"numfields", true, nullptr},       {"fieldnamebyindex", true, nullptr},
    {"valuebyindex", true, nullptr},
};
bool filled = false;

}  // namespace

void db_initmethods(void) noexcept
{
    if (filled) return;
    t_class *database = class_findbyname(gensym("nobox"), gensym("sqlite"));
    t_class *result = class_findbyname(gensym("nobox"), gensym("sqlite_result"));
    if (!database || !result) return;
    for (CachedMethod &entry : cached) {
        // Found or null, as an object's own lookup gives it; never the do-nothing stand-in.
        t_messlist *found =
            class_findmess(entry.on_result ? result : database, gensym(entry.name));
        entry.function = found ? found->m_fun : nullptr;
    }
    filled = true;
}

void db_forgetmethods(void) noexcept
{
    for (CachedMethod &entry : cached) entry.function = nullptr;
    filled = false;
}

method db_cachedmethod(t_symbol *name) noexcept
{
    if (!filled || !name) return nullptr;
    for (const CachedMethod &entry : cached) {
        if (gensym(entry.name) == name) return entry.function;
    }
    return nullptr;
}
