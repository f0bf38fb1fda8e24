// SPDX-License-Identifier: GPL-3.0-or-later
/* The list of built-in message classes and the steps the application runs after it. Each step
   calls the set-up routine of its classes in the one order the classes need: an alias is
   entered after its class, and menu methods that replace a registered class's placeholders
   come after every class. A step whose classes do not exist yet keeps its place with no
   routine, so the order stays visible; every step run is logged by name. Main thread. */
#include "patcher/objects/builtin_classes_internal.h"

#include <iterator>
#include <vector>

#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/files/io/toolfile_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/console_classes_internal.h"
#include "patcher/objects/expressions/expr_internal.h"
#include "patcher/objects/routing/message_classes_internal.h"
#include "patcher/objects/midi/midi_classes_internal.h"
#include "patcher/objects/named_internal.h"
#include "patcher/objects/expressions/number_classes_internal.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "patcher/objects/expressions/operator_family.h"
#include "patcher/objects/routing/routing_classes_internal.h"
#include "patcher/objects/midi/seq_internal.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

// Runs two fixed tables of set-up routines in order, noting each step's name, and then enters the
// resulting box classes in the file name table. builtin_classes_init comes first, since the late
// table adds menu methods to classes the first one registers. builtin_classes_addnames reads
// whatever is registered when it is called, so a class added afterwards is not entered. The
// remaining functions give out the tables and the log, label a method and make a picture object.
std::vector<const char *> step_log;  // main thread

// The name is used only for the log, and one step may set up several classes, as the operators and
// MIDI steps do.
const t_builtin_step builtin_steps[] = {
    {"abs", abs_setup},
    {"accum", accum_setup},
    {"active", active_setup},
    {"bag", bag_setup},
    {"bangbang", bangbang_setup},
    {"change", change_setup},
    {"closebang", closebang_setup},
    {"error", error_setup},
    {"freebang", freebang_setup},
    {"gate", gate_setup},
    {"grab", grab_setup},
    {"int", int_setup},
    {"arithmetic and comparison operators", operators_setup},
    {"pack", pack_setup},
    {"print", print_setup},
    {"random", random_setup},
    {"receive", receive_setup},
    {"route and messfilt", route_setup},
    {"send", send_setup},
    {"savebang", savebang_setup},
    {"select", select_setup},
    {"stripnote", stripnote_setup},
    {"switch", switch_setup},
    {"through", through_initclass},
    {"trigger", trigger_setup},
    {"unpack", unpack_setup},
    {"value", value_setup},
    {"MIDI objects", midi_classes_init},
};

// A null routine marks a step that is logged and otherwise skipped. The last three entries work on
// send, receive and through, which the first table sets up, so they cannot move there ahead of
// those classes.
const t_builtin_step late_steps[] = {
    {"menubar", nullptr},
    {"loadbang", loadbang_setup},
    {"expr", expr_setup},
    {"follow", follow_setup},
    {"if", if_setup},
    {"key", key_setup},
    {"keyup", keyup_setup},
    {"MIDI port menus", nullptr},
    {"pcontrol", pcontrol_setup},
    {"pvar", pvar_setup},
    {"thispatcher", thispatcher_setup},
    {"toolfile", toolfile_initclass},
    {"seq", seq_setup},
    {"send menus", send_addmenumethods},
    {"receive menus", receive_addmenumethods},
    {"through double-click", through_addmenumethods},
};

// The table is taken by reference so that its length comes from its type; adding a row needs no
// count to be changed.
template <size_t N>
void run_steps(const t_builtin_step (&steps)[N])
{
    for (const t_builtin_step &step : steps) {
        // Growing the log can throw, and the callers are noexcept, so an escaping exception would
        // end the program. Losing a log line is accepted and the step still runs.
        try {
            // Logged before the routine runs, so a step that never returns is the last name in the
            // log. Running a table twice lists its names twice.
            step_log.push_back(step.name);
        } catch (...) {
        }
        if (step.run) step.run();
    }
}

}  // namespace

void builtin_classes_init(void) noexcept
{
    run_steps(builtin_steps);
}

void builtin_classes_addlate(void) noexcept
{
    run_steps(late_steps);
}

void builtin_classes_addnames(void) noexcept
{
    t_hashtab *boxes = class_namespace_fromsym(gensym("box"));
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (!boxes || hashtab_getkeys(boxes, &count, &names) != ZOL_ERR_NONE) return;
    for (t_atom_long i = 0; i < count; ++i) {
        // Reset for each name, so a failed lookup leaves null and the name is skipped.
        t_object *held = nullptr;
        hashtab_lookup(boxes, names[i], &held);
        auto *c = reinterpret_cast<t_class *>(held);
        // An alias keeps the name table to its own class; "objectfile" lines came first.
        if (!c || (c->c_flags & ZOL_CLASS_FLAG_ALIAS) ||
            userdb_hooks.nametab_lookup(names[i], nullptr, nullptr, nullptr) == 0)
            continue;
        // A class with no file name of its own is entered under its box name. Names the table
        // already knows were skipped above, so existing entries are not replaced.
        userdb_hooks.nametab_add(names[i], c->c_filename ? c->c_filename : names[i], gensym(""),
                                 gensym(""));
    }
    // Frees the key array that hashtab_getkeys handed over; the symbols in it are not freed.
    sysmem_freeptr(names);
}

const t_builtin_step *builtin_classes_steps(int32_t *count) noexcept
{
    if (count) *count = static_cast<int32_t>(std::size(builtin_steps));
    return builtin_steps;
}

const t_builtin_step *builtin_classes_latesteps(int32_t *count) noexcept
{
    if (count) *count = static_cast<int32_t>(std::size(late_steps));
    return late_steps;
}

// The pointer is good only until another step is logged, because the vector may move its storage.
// Before any step has run the count is 0 and the pointer must not be read.
const char *const *builtin_classes_steplog(int32_t *count) noexcept
{
    if (count) *count = static_cast<int32_t>(step_log.size());
    return step_log.data();
}

// Hangs a "label" attribute on the method's entry in the class's "methods" table. The method must
// already have been added: an unknown selector is ignored without a message.
void builtin_label_method(t_class *c, const char *selector, const char *text) noexcept
{
    if (!c || !selector || !text) return;
    auto *methods = static_cast<t_hashtab *>(class_extra_lookup(c, gensym("methods")));
    t_object *entry = nullptr;
    if (!methods || hashtab_lookup(methods, gensym(selector), &entry) != ZOL_ERR_NONE || !entry)
        return;
    t_object *label = attribute_new_parse("label", gensym("symbol"), 0, text);
    if (label) object_addattr(entry, label);
}

// Calls the class's own constructor directly, which must therefore take no arguments. Null when
// the picture class is not registered or has no constructor.
t_object *builtin_picture_new(void) noexcept
{
    t_class *c = class_findbyname(gensym("nobox"), gensym("picture"));
    if (!c || !c->c_newmess || !c->c_newmess->m_fun) return nullptr;
    return static_cast<t_object *>(as_function<void *(*)(void)>(c->c_newmess->m_fun)());
}
