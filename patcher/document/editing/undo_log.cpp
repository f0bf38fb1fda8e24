// SPDX-License-Identifier: GPL-3.0-or-later
/* The crash-recovery log of a patcher's undo stacks: JSON text of the steps between the saved
   state and the current one, written in place of the controller's log file (a new file that
   takes the name once whole) after the stacks change (from the manager's queue element, so a
   burst of changes writes once) and read back when the
   patcher is restored after a crash. Logs live in "recovery" of the user data folder, private
   to the user (folder 0700, files 0600). A folder that cannot be written loses the log, never
   an edit. A log may only replay the messages the controller records: one holding anything
   else is refused whole. With "crashrecovery" "Never" nothing is written or read. Main
   thread. */
#include "patcher/document/editing/undo_internal.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "kernel/files/io/path_sysfile_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "platform/file_os.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_json.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t max_logname = 512;  // bytes, with the terminating zero

std::atomic<int64_t (*)(void)> name_clock{nullptr};  // tests only; relaxed
std::atomic<int64_t> writes{0};                       // logs written; relaxed counter

bool never()
{
    t_symbol *choice = preferences_getsym("crashrecovery");
    return choice == gensym("Never");
}

void tell_workspace(t_object *controller)
{
    t_object *patcher = jpatchercontroller_getpatcher(controller);
    static t_symbol *const change = gensym("notifyzolworkspacechange");
    if (patcher && zgetfn(patcher, change)) object_method(patcher, change);
}

std::string full_name(int16_t path, const char *name)
{
    char out[ZOL_PATH_MAX] = {};
    if (path_toabsolutesystempath(path, name, out) != 0) return std::string();
    return out;
}

// "stack-Y-M-D_h-m-s.log", or with "[n]" while that name is taken; created empty and private.
bool create_log(t_object *controller)
{
    int16_t folder = undolog_folder();
    if (!folder) return false;
    int64_t (*clock)(void) = name_clock.load(std::memory_order_relaxed);
    std::time_t now = clock ? static_cast<std::time_t>(clock()) : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stem[64];
    std::snprintf(stem, sizeof stem, "stack-%d-%.2d-%.2d_%.2d-%.2d-%.2d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    char name[96];
    std::snprintf(name, sizeof name, "%s.log", stem);
    for (int n = 1; path_exists(folder, name) && n < 10000; ++n)
        std::snprintf(name, sizeof name, "%s[%d].log", stem, n);
    if (path_exists(folder, name)) return false;
    t_sysfile *f = nullptr;
    if (path_createsysfile(name, folder, ZOL_FILETYPE_JSON, &f) != 0 || !f) return false;
    sysfile_close(f);
    os_file_makeprivate(full_name(folder, name).c_str());
    jpatchercontroller_setlogname(controller, name);
    tell_workspace(controller);
    return true;
}

t_handle json_of(t_dictionary *d)
{
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer) return nullptr;
    object_method(writer, gensym("writedictionary"), d);
    t_handle text = nullptr;
    object_method(writer, gensym("getoutput"), &text);
    t_handle copy = nullptr;
    if (text && *text) {
        t_ptr_size size = sysmem_handlesize(text);
        copy = sysmem_newhandle(0);
        if (copy && sysmem_ptrandhand(*text, copy, size) != ZOL_ERR_NONE) {
            sysmem_freehandle(copy);
            copy = nullptr;
        }
    }
    object_free(writer);
    return copy;
}

// The new log is written beside the old one and takes its name only once whole: a crash or a
// full disk mid-write leaves the old log as it was. Not flushed to disk: the log is rewritten
// after every burst of edits, and it guards against the program stopping, not the machine.
void write_text(t_object *controller, t_handle text)
{
    const char *name = jpatchercontroller_getlogname(controller);
    int16_t folder = jpatchercontroller_getlogpath(controller);
    size_t length = sysmem_handlesize(text);
    if (length && (*text)[length - 1] == '\0') --length;
    if (path_savefile(name, folder, *text, length, 0, nullptr) != 0) return;
    os_file_makeprivate(full_name(folder, name).c_str());
    writes.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

t_symbol *undolog_foreignmessage(t_dictionary *log) noexcept
{
    t_object *inner = nullptr;
    if (dictionary_getdictionary(log, gensym("undo"), &inner) != ZOL_ERR_NONE || !inner)
        return nullptr;
    auto *undo = reinterpret_cast<t_dictionary *>(inner);
    for (const char *stack : {"undostack", "redostack"}) {
        int32_t count = 0;
        t_atom *steps = nullptr;
        if (dictionary_getatoms(undo, gensym(stack), &count, &steps) != ZOL_ERR_NONE) continue;
        for (int32_t i = 0; i < count; ++i) {
            if (!atomisdictionary(&steps[i])) continue;
            auto *step = static_cast<t_dictionary *>(atom_getobj(&steps[i]));
            for (const char *list : {"do_invocations", "undo_invocations"}) {
                int32_t n = 0;
                t_atom *sends = nullptr;
                if (dictionary_getatoms(step, gensym(list), &n, &sends) != ZOL_ERR_NONE) continue;
                for (int32_t k = 0; k < n; ++k) {
                    if (!atomisdictionary(&sends[k])) continue;
                    auto *send = static_cast<t_dictionary *>(atom_getobj(&sends[k]));
                    t_symbol *message = nullptr;
                    if (dictionary_getsym(send, gensym("message"), &message) != ZOL_ERR_NONE ||
                        !message || !*message->s_name)
                        continue;  // skipped when read
                    if (!jpatchercontroller_recordsmessage(message)) return message;
                }
            }
        }
    }
    return nullptr;
}

namespace {

// Names in workspace records come from a file: they may only name a log in the recovery
// folder, never reach out of it.
bool bare_log_name(const char *name)
{
    return std::strncmp(name, "stack-", 6) == 0 && !std::strchr(name, '/') &&
           !std::strstr(name, "..");
}

// A save moved the saved position: the log catches up now, not at the next edit.
t_atom_long rewrite_log(t_object *patcher, void *) noexcept
{
    auto *controller = static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
    if (t_object *manager = jpatchercontroller_getundomanager(controller))
        undomanager_flushlog(manager);
    return 0;
}

t_dictionary *read_log(t_object *controller)
{
    t_sysfile *f = nullptr;
    if (path_opensysfile(jpatchercontroller_getlogname(controller),
                         jpatchercontroller_getlogpath(controller), &f, 1) != 0 || !f)
        return nullptr;
    t_handle text = sysmem_newhandle(0);
    t_dictionary *d = nullptr;
    if (text && sysfile_readtextfile(f, text, 0, 0) == ZOL_ERR_NONE &&
        sysmem_ptrandhand("", text, 1) == ZOL_ERR_NONE)
        d = dictionary_fromjsontext(*text);
    if (text) sysmem_freehandle(text);
    sysfile_close(f);
    return d;
}

}  // namespace

int16_t undolog_folder(void) noexcept
{
    const char *data = path_userdataname();
    if (!data || !*data) return 0;
    std::string folder = std::string(data) + "/recovery";
    return path_folderid(folder.c_str(), 1);
}

int64_t undolog_writecount(void) noexcept
{
    return writes.load(std::memory_order_relaxed);
}

void undolog_setclock(int64_t (*clock)(void)) noexcept
{
    name_clock.store(clock, std::memory_order_relaxed);
}

void jpatchercontroller_deletelog(t_object *controller, int32_t notify) noexcept
{
    const char *name = jpatchercontroller_getlogname(controller);
    if (!*name) return;
    path_deletefile(name, jpatchercontroller_getlogpath(controller));
    jpatchercontroller_setlogname(controller, nullptr);
    if (notify) tell_workspace(controller);
}

void jpatchercontroller_setlogfile(t_object *controller, const char *name) noexcept
{
    if (!controller || !name) return;
    char copy[max_logname];
    std::snprintf(copy, sizeof copy, "%s", name);
    int16_t folder = undolog_folder();
    if (!bare_log_name(copy) || !folder || !path_exists(folder, copy)) return;
    jpatchercontroller_setlogname(controller, copy);
}

void undolog_discard(const char *name) noexcept
{
    int16_t folder = undolog_folder();
    if (name && bare_log_name(name) && folder && path_exists(folder, name))
        path_deletefile(name, folder);
}

void jpatchercontroller_marksaved(t_object *patcher) noexcept
{
    jpatcher_markclean(patcher);
    rewrite_log(patcher, nullptr);
    jpatcher_subpatcherwalk(patcher, rewrite_log, nullptr, 0, nullptr);
}

void jpatchercontroller_createlog(t_object *controller) noexcept
{
    if (controller && !*jpatchercontroller_getlogname(controller)) create_log(controller);
}

void jpatchercontroller_writelog(t_object *controller) noexcept
{
    t_object *manager = jpatchercontroller_getundomanager(controller);
    if (!manager || never()) return;
    t_dictionary *d = dictionary_new();
    if (!d) return;
    if (undomanager_todictionary(manager, d, jpatchercontroller_getsavedserial(controller)) !=
        ZOL_ERR_NONE) {
        object_free(d);
        jpatchercontroller_deletelog(controller, 1);
        return;
    }
    jpatchercontroller_createlog(controller);
    if (*jpatchercontroller_getlogname(controller)) {
        if (t_handle text = json_of(d)) {
            write_text(controller, text);
            sysmem_freehandle(text);
        }
    }
    object_free(d);
}

void jpatchercontroller_restore(t_object *controller) noexcept
{
    t_object *manager = jpatchercontroller_getundomanager(controller);
    if (!manager || never()) return;
    bool empty = undomanager_count(manager, 0) == 0 && undomanager_count(manager, 1) == 0;
    undomanager_setrestoring(manager, 1, 0);
    t_atom_long saved = jpatchercontroller_getsavedserial(controller);
    bool read = false;
    // Stacks that hold steps already are this session's: replaying over them would apply
    // their edits twice. Without a log the stacks still start from the saved state below.
    t_dictionary *log = *jpatchercontroller_getlogname(controller) && empty ? read_log(controller)
                                                                           : nullptr;
    if (log) {
        if (t_symbol *message = undolog_foreignmessage(log))
            object_error(jpatchercontroller_getpatcher(controller),
                         "%s: not restored: \"%s\" is no edit",
                         jpatchercontroller_getlogname(controller), message->s_name);
        else
            read = undomanager_fromdictionary(manager, log) == ZOL_ERR_NONE;
        object_free(log);
    }
    if (read) undomanager_restore_stacks(manager, saved);
    undomanager_setrestoring(manager, 0, saved);
}
