// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's answers about what the patch runs on (version, runtime, processor, system),
   the messages that pass a query on to the receiver itself when it runs here, a few diagnostic
   listings, the symbol-context switch, moving the pointer, a debugger stop, and the messages kept only to say they are no longer supported.
   Answers go to the object bound to the query's name; nothing is sent when nothing live is
   bound. Main thread. */
#include "app/shell/receiver/receiver_handlers_internal.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "app/shell/system/keystate_internal.h"
#include "app/shell/version_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/systime_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_keys.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr int64_t seconds_1904_to_1970 = 2082844800;

void receiver_getversion(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, zolversion());
}

void receiver_getruntime(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, 1);
}

void receiver_getarch(t_object *, t_symbol *target) noexcept
{
    receiver_reply_message(target, gensym(zol_architecture()), 0, nullptr);
}

void receiver_getsystem(t_object *, t_symbol *target) noexcept
{
    receiver_reply_message(target, gensym("linux"), 0, nullptr);
}

// The rest of the message goes to the receiver itself when the first atom says it applies.
void *pass_on(t_object *x, int32_t ac, t_atom *av)
{
    if (ac < 2 || atom_gettype(av + 1) != atomtype_sym) return nullptr;
    return typedmess(x, atom_getsym(av + 1), ac - 2, av + 2);
}

void *receiver_runtime(t_object *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_long || atom_getlong(av) == 0) return nullptr;
    return pass_on(x, ac, av);
}

void *receiver_system(t_object *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym || atom_getsym(av) != gensym("linux"))
        return nullptr;
    return pass_on(x, ac, av);
}

void receiver_sendattr(t_object *x, t_symbol *attribute, t_symbol *target) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(x, attribute, &ac, &av);
    if (ac > 0 && av) receiver_reply_message(target, attribute, ac, av);
    sysmem_freeptr(av);
}

void receiver_printsymvalue(t_object *, t_symbol *s) noexcept
{
    if (!s) return;
    auto value = reinterpret_cast<intptr_t>(s->s_thing);
    post("%s value %lx (%ld)", s->s_name, static_cast<unsigned long>(value),
         static_cast<long>(value));
}

// Seconds from 1904 to local midnight of the date; an invalid date normalises as mktime does.
void receiver_goto(t_object *, t_atom_long month, t_atom_long day, t_atom_long year) noexcept
{
    std::tm date {};
    date.tm_mday = static_cast<int>(day);
    date.tm_mon = static_cast<int>(month - 1);
    date.tm_year = static_cast<int>(year - 1900);
    date.tm_isdst = -1;
    int64_t seconds = static_cast<int64_t>(std::mktime(&date));
    seconds = seconds - systime_zoneoffset() + seconds_1904_to_1970;
    post("%llx", static_cast<unsigned long long>(seconds));
}

void receiver_triggerrepaints(t_object *x, t_atom_long) noexcept
{
    object_error(x, "triggerrepaintsfrommainthread message is no longer supported!");
}

void receiver_coalescerepaints(t_object *x, t_atom_long) noexcept
{
    object_error(x, "coalescerepaintrectangles message is no longer supported!");
}

void receiver_debugrepaints(t_object *x, t_atom_long) noexcept
{
    object_error(x, "debugrepaints message is no longer supported!");
}

void receiver_size(t_object *) noexcept
{
    post("%lld symbols in memory", static_cast<long long>(symbol_countall()));
}

void receiver_formats(t_object *) noexcept
{
    for (int32_t i = 0, n = fileformat_count(); i < n; ++i) {
        const t_fileformat_entry *entry = fileformat_getentry(i);
        if (!entry) continue;
        t_symbol *suffix = fileformat_entry_suffix(entry);
        t_fourcc type = fileformat_entry_type(entry);
        char code[5] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16),
                        static_cast<char>(type >> 8), static_cast<char>(type), 0};
        post("%s -> %s, flags %ld, ambiguous %d", suffix ? suffix->s_name : "", code,
             static_cast<long>(fileformat_entry_flags(entry)),
             static_cast<int>(fileformat_entry_isambiguous(entry)));
    }
}

void receiver_usecontext(t_object *, t_atom_long on) noexcept
{
    utils_usecontext(on != 0 ? 1 : 0);
}

// Each coordinate is taken as a 16-bit signed value, as the packed point holds it.
void receiver_movecursor(t_object *, t_atom_long x, t_atom_long y) noexcept
{
    auto horizontal = static_cast<uint16_t>(x);
    auto vertical = static_cast<uint16_t>(y);
    movecursor(static_cast<int32_t>((static_cast<uint32_t>(horizontal) << 16) | vertical));
}

void receiver_pupdate(t_object *, t_atom_long x, t_atom_long y) noexcept
{
    cursor_moveto(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// Stops in a debugger that is attached, and only then: without one, SIGTRAP would end the
// process.
void receiver_debugbreak(t_object *) noexcept
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 10, "TracerPid:") != 0) continue;
        if (std::strtol(line.c_str() + 10, nullptr, 10) != 0) raise(SIGTRAP);
        return;
    }
}

const receiver_handler queries_handlers[] = {
    {"getversion", as_method(receiver_getversion)},
    {"getruntime", as_method(receiver_getruntime)},
    {"getarch", as_method(receiver_getarch)},
    {"getsystem", as_method(receiver_getsystem)},
    {"runtime", as_method(receiver_runtime)},
    {"system", as_method(receiver_system)},
    {"sendattr", as_method(receiver_sendattr)},
    {"printsymvalue", as_method(receiver_printsymvalue)},
    {"goto", as_method(receiver_goto)},
    {"triggerrepaintsfrommainthread", as_method(receiver_triggerrepaints)},
    {"coalescerepaintrectangles", as_method(receiver_coalescerepaints)},
    {"debugrepaints", as_method(receiver_debugrepaints)},
    {"debugbreak", as_method(receiver_debugbreak)},
    {"size", as_method(receiver_size)},
    {"formats", as_method(receiver_formats)},
    {"usecontext", as_method(receiver_usecontext)},
    {"movecursor", as_method(receiver_movecursor)},
    {"pupdate", as_method(receiver_pupdate)},
};

}  // namespace

method receiver_queries_handler(const char *name) noexcept
{
    return receiver_handler_find(queries_handlers, name);
}
