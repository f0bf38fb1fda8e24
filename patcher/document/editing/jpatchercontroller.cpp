// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit controller: one per patcher, made by the patcher's constructor and freed with it.
   It owns the patcher's undo manager and its crash-log file (folder id and name), performs
   each edit as a named transaction whose outermost level records one undo step, answers the
   questions the menus ask of the stacks, and keeps the one list of messages it records: only
   those may be replayed from a crash log. Every transaction tells the view (or every view of
   the patcher) "begintransaction" and "endtransaction"; a pushed step marks the patcher
   changed. The edit messages live in the jpatchercontroller_*.cpp files beside this one.
   Main thread. */
#include "patcher/document/editing/undo_internal.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/editing/jpatchercontroller_state.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/uitext/uitext.h"
#include "zol_attr.h"
#include "zol_systimer.h"
#include "zol_windows.h"

namespace {

constexpr double reopen_ms = 200.0;

typedef struct jpatchercontroller {
    t_object ob;
    t_object *patcher;     /* the owning patcher; not owned */
    t_object *undomanager; /* owned */
    t_object *openstep;    /* the step of the open transaction; owned until pushed */
    int32_t depth;         /* nesting of open transactions */
    double lastend;        /* ms: when the last outermost transaction closed; -1: never */
    t_symbol *logname;     /* the crash log's file name, or null */
    int16_t logpath;       /* its folder */
    t_object *view;        /* the view issuing the edits, or null; not owned */
    controller_edits::State *edits; /* box, cord and paste edit fields; made on first use */
} t_jpatchercontroller;

t_class *controller_class = nullptr;

std::vector<t_symbol *> &recorded_messages()
{
    static std::vector<t_symbol *> messages;
    return messages;
}

double now_ms()
{
    return systimer_gettime();
}

t_jpatchercontroller *as_controller(t_object *x)
{
    return x && object_classname_compare(x, gensym("jpatchercontroller"))
               ? reinterpret_cast<t_jpatchercontroller *>(x)
               : nullptr;
}

void *controller_as_result(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

void *controller_canundo(t_jpatchercontroller *x) noexcept
{
    return controller_as_result(undomanager_count(x->undomanager, 0) > 0);
}

void *controller_canredo(t_jpatchercontroller *x) noexcept
{
    return controller_as_result(undomanager_count(x->undomanager, 1) > 0);
}

void *controller_topundoname(t_jpatchercontroller *x) noexcept
{
    return const_cast<char *>(undomanager_topname(x->undomanager, 0));
}

void *controller_topredoname(t_jpatchercontroller *x) noexcept
{
    return const_cast<char *>(undomanager_topname(x->undomanager, 1));
}

void *controller_topundocategory(t_jpatchercontroller *x) noexcept
{
    return undomanager_topcategory(x->undomanager, 0);
}

void *controller_topredocategory(t_jpatchercontroller *x) noexcept
{
    return undomanager_topcategory(x->undomanager, 1);
}

void *controller_topserialnumber(t_jpatchercontroller *x) noexcept
{
    return controller_as_result(undomanager_topserialnumber(x->undomanager));
}

void tell_views(t_jpatchercontroller *x, bool begin)
{
    if (begin) jpatcher_notify_begintransaction(x->patcher, x->view);
    else jpatcher_notify_endtransaction(x->patcher, x->view);
}

// Undo and redo tell the views even with nothing to replay, and leave no selection behind.
t_zol_err replay_top(t_jpatchercontroller *x, bool redo)
{
    tell_views(x, true);
    if (x->view) {
        object_attr_setvalueof(x->view, gensym("selectedboxes"), 0, nullptr);
        object_attr_setvalueof(x->view, gensym("selectedlines"), 0, nullptr);
    }
    t_zol_err err = redo ? undomanager_redo(x->undomanager) : undomanager_undo(x->undomanager);
    tell_views(x, false);
    jpatcher_notifydirty_up(x->patcher);
    return err;
}

// -1 with nothing to replay, for callers that want to know.
void *controller_undo(t_jpatchercontroller *x) noexcept
{
    return controller_as_result(replay_top(x, false));
}

void *controller_redo(t_jpatchercontroller *x) noexcept
{
    return controller_as_result(replay_top(x, true));
}

void *controller_begintransaction(t_jpatchercontroller *x, const char *name) noexcept
{
    jpatchercontroller_begintransaction(&x->ob, name ? name : "");
    return nullptr;
}

void *controller_endtransaction(t_jpatchercontroller *x) noexcept
{
    return controller_as_result(jpatchercontroller_endtransaction(&x->ob));
}

void *controller_canceltransaction(t_jpatchercontroller *x, t_ptr_int undo) noexcept
{
    return controller_as_result(jpatchercontroller_canceltransaction(&x->ob, undo != 0));
}

void *controller_setpatcherview(t_jpatchercontroller *x, t_object *view) noexcept
{
    x->view = view;
    return nullptr;
}

}  // namespace

void jpatchercontroller_initclass(void) noexcept
{
    if (controller_class) return;
    t_class *c = class_new("jpatchercontroller", nullptr, as_method(jpatchercontroller_free),
                           sizeof(t_jpatchercontroller), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(controller_canundo), "canundo");
    class_addcodemethod(c, as_method(controller_canredo), "canredo");
    class_addcodemethod(c, as_method(controller_topundoname), "topundoname");
    class_addcodemethod(c, as_method(controller_topredoname), "topredoname");
    class_addcodemethod(c, as_method(controller_topundocategory), "topundocategory");
    class_addcodemethod(c, as_method(controller_topredocategory), "topredocategory");
    class_addcodemethod(c, as_method(controller_topserialnumber), "topserialnumber");
    class_addcodemethod(c, as_method(controller_undo), "undo");
    class_addcodemethod(c, as_method(controller_redo), "redo");
    class_addcodemethod(c, as_method(controller_begintransaction), "begintransaction");
    class_addcodemethod(c, as_method(controller_endtransaction), "endtransaction");
    class_addcodemethod(c, as_method(controller_canceltransaction), "canceltransaction");
    class_addcodemethod(c, as_method(controller_setpatcherview), "setpatcherview");
    jpatchercontroller_geometry_addmethods(c);
    jpatchercontroller_attrs_addmethods(c);
    jpatchercontroller_order_addmethods(c);
    jpatchercontroller_boxedits_addmethods(c);
    jpatchercontroller_cordedits_addmethods(c);
    jpatchercontroller_cordshape_addmethods(c);
    jpatchercontroller_paste_addmethods(c);
    jpatchercontroller_snapshots_addmethods(c);
    class_register(gensym("nobox"), c);
    controller_class = c;
}

void jpatchercontroller_free(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x) return;
    if (x->openstep) object_free(x->openstep);
    x->openstep = nullptr;
    controller_edits::free_state(x->edits);  // the saved text and box commands, the snapshots
    x->edits = nullptr;
    if (x->undomanager) object_free(x->undomanager);
    x->undomanager = nullptr;
    jpatchercontroller_deletelog(controller, 0);  // the patcher is going: nobody to tell
}

t_object *jpatchercontroller_new(t_object *patcher) noexcept
{
    if (!controller_class) return nullptr;
    auto *x = static_cast<t_jpatchercontroller *>(object_alloc(controller_class));
    if (!x) return nullptr;
    x->patcher = patcher;
    x->lastend = -1.0;
    x->undomanager = undomanager_new(&x->ob);
    if (!x->undomanager) {
        object_free(x);
        return nullptr;
    }
    return &x->ob;
}

t_object *jpatchercontroller_getundomanager(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    return x ? x->undomanager : nullptr;
}

void jpatchercontroller_begintransaction(t_object *controller, const char *name) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x) return;
    if (x->openstep) {
        ++x->depth;
        return;
    }
    t_object *top = undomanager_getstep(x->undomanager, 0, 0);
    bool recent = x->lastend >= 0.0 && now_ms() < x->lastend + reopen_ms;
    if (top && name && *undoable_command_getname(top) && recent &&
        std::string_view(undoable_command_getname(top)) == name)
        x->openstep = undomanager_reopen(x->undomanager);
    if (!x->openstep) x->openstep = undoable_command_new(name ? name : "");
    if (!x->openstep) return;
    x->depth = 1;
    tell_views(x, true);
}

void jpatchercontroller_noreopen(t_object *controller) noexcept
{
    if (t_jpatchercontroller *x = as_controller(controller)) x->lastend = -1.0;
}

t_zol_err jpatchercontroller_endtransaction(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || x->depth <= 0) return ZOL_ERR_GENERIC;
    if (--x->depth > 0) return ZOL_ERR_NONE;
    t_object *step = x->openstep;
    x->openstep = nullptr;
    bool pushed = step && undoable_command_count(step, 0) > 0;
    if (pushed) {
        undoable_command_droptables(step);
        undomanager_push(x->undomanager, step);
        jpatcher_notifydirty_up(x->patcher);
    } else if (step) {
        object_free(step);
    }
    // Ended, even with nothing recorded: the next step of the top's name within 200 ms joins it.
    x->lastend = now_ms();
    tell_views(x, false);
    return ZOL_ERR_NONE;
}

t_zol_err jpatchercontroller_canceltransaction(t_object *controller, int32_t undo) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !x->openstep || x->depth <= 0) return ZOL_ERR_GENERIC;
    if (--x->depth > 0) return ZOL_ERR_NONE;
    t_object *step = x->openstep;
    x->openstep = nullptr;
    if (undo) undomanager_revert(x->undomanager, step);
    object_free(step);
    return ZOL_ERR_NONE;
}

void jpatchercontroller_endorcanceltransaction(t_object *controller, int32_t cancel) noexcept
{
    if (jpatchercontroller_isreplaying(controller)) return;
    if (cancel) jpatchercontroller_canceltransaction(controller, 0);
    else jpatchercontroller_endtransaction(controller);
}

int32_t jpatchercontroller_isreplaying(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    return x ? undomanager_isundoingorredoing(x->undomanager) : 0;
}

int32_t jpatchercontroller_isrestoring(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    return x ? undomanager_isrestoring(x->undomanager) : 0;
}

const char *jpatcher_transactionname(t_object *patcher) noexcept
{
    t_jpatchercontroller *x = patcher ? as_controller(jpatcher_get_controller(patcher)) : nullptr;
    return x && x->openstep ? undoable_command_getname(x->openstep) : nullptr;
}

const char *jpatchercontroller_transactionname(const char *key) noexcept
{
    const char *name = nullptr;
    if (key) uitext_lookup(gensym("transactions"), gensym(key), &name);
    return name ? name : "";
}

void jpatchercontroller_begintransaction_key(t_object *controller, const char *key) noexcept
{
    jpatchercontroller_begintransaction(controller, jpatchercontroller_transactionname(key));
}

// Commands carry no labels yet: a known command names the step by its name, else "".
const char *jpatchercontroller_commandlabel(const char *command) noexcept
{
    return command && jcommand_lookup(gensym(command)) ? command : "";
}

void jpatchercontroller_begintransaction_command(t_object *controller,
                                                 const char *command) noexcept
{
    jpatchercontroller_begintransaction(controller, jpatchercontroller_commandlabel(command));
}

// The menu's title, a blank and the command's label; a part not found is left out. No menu
// table is loaded yet, so the title part is always missing.
void jpatchercontroller_begintransaction_menucommand(t_object *controller, const char *,
                                                     const char *command) noexcept
{
    jpatchercontroller_begintransaction(controller, jpatchercontroller_commandlabel(command));
}

t_zol_err jpatchercontroller_record(t_object *controller, int32_t undo, t_object *send,
                                    t_undo_key_fn keyfn, t_undo_compare_fn compare) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!send) return ZOL_ERR_INVALID_PTR;
    if (!x || !x->openstep) {
        object_free(send);
        return ZOL_ERR_GENERIC;
    }
    return undoable_command_add(x->openstep, undo, send, keyfn ? UNDO_ADD_LAST : 0, keyfn,
                                compare);
}

void jpatchercontroller_setcategory(t_object *controller, t_symbol *category) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    if (x && x->openstep) undoable_command_setcategory(x->openstep, category);
}

void jpatchercontroller_setpatcherview(t_object *controller, t_object *view) noexcept
{
    if (t_jpatchercontroller *x = as_controller(controller)) x->view = view;
}

t_object *jpatchercontroller_getpatcherview(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    return x ? x->view : nullptr;
}

t_object *jpatchercontroller_getopenstep(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    return x ? x->openstep : nullptr;
}

void jpatchercontroller_addrecordedmessage(t_symbol *message) noexcept
{
    if (!message || jpatchercontroller_recordsmessage(message)) return;
    try {
        recorded_messages().push_back(message);
    } catch (...) {
    }
}

int32_t jpatchercontroller_recordsmessage(t_symbol *message) noexcept
{
    const auto &list = recorded_messages();
    return std::find(list.begin(), list.end(), message) != list.end() ? 1 : 0;
}

t_atom_long jpatchercontroller_getsavedserial(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    t_jpatcher *p = x ? jpatcher_record(x->patcher) : nullptr;
    return p ? p->savedserialnumber : 0;
}

const char *jpatchercontroller_getlogname(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    return x && x->logname ? x->logname->s_name : "";
}

int16_t jpatchercontroller_getlogpath(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    return x && x->logname ? x->logpath : 0;
}

void jpatchercontroller_setlogname(t_object *controller, const char *name) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x) return;
    // The name may come from the workspace file: a bare file name only, kept in the folder.
    bool plain = name && *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
                 std::strcmp(name, "..") != 0;
    x->logname = plain ? gensym(name) : nullptr;
    x->logpath = x->logname ? undolog_folder() : 0;
}

t_object *jpatchercontroller_getpatcher(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    return x ? x->patcher : nullptr;
}

controller_edits::State *jpatchercontroller_editstate(t_object *controller) noexcept
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x) return nullptr;
    if (!x->edits) x->edits = controller_edits::new_state();
    return x->edits;
}
