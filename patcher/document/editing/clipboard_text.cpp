// SPDX-License-Identifier: GPL-3.0-or-later
/* The clipboard's text: the system clipboard through the hosting layer when there is a
   display, else an in-process store, with the runtime's change counter. Main thread. */
#include <string>

#include "app/shell/application.h"
#include "app/shell/system/clipboard_hooks.h"
#include "patcher/document/editing/clipboard_internal.h"
#include "zol_sysmem.h"

namespace {

struct Store {
    std::string text;
    bool has = false;
    t_atom_long changes = 0;
    t_atom_long reads = 0;
    bool system = true;
    int32_t reading = 0;
};

Store &store()
{
    static Store s;
    return s;
}

bool use_system()
{
    return store().system && !application_isheadless() && clipboard_hooks.sysclipboard_getsystemtext;
}

}  // namespace

int32_t clipboard_settext(const char *text, t_ptr_size length) noexcept
{
    if (!text) return -1;
    Store &s = store();
    try {
        s.text.assign(text, length);
    } catch (...) {
        return -1;
    }
    s.has = true;
    ++s.changes;
    if (use_system()) clipboard_hooks.sysclipboard_setsystemtext(text, length);
    return 0;
}

int32_t clipboard_gettext(std::string &out) noexcept
{
    Store &s = store();
    ++s.reads;
    if (use_system()) {
        char *text = nullptr;
        t_ptr_size length = 0;
        if (clipboard_hooks.sysclipboard_getsystemtext(&text, &length) == 0 && text) {
            try {
                out.assign(text, length);
            } catch (...) {
                sysmem_freeptr(text);
                return -1;
            }
            sysmem_freeptr(text);
            return 0;
        }
    }
    // Empty text is no text, as on the system clipboard.
    if (!s.has || s.text.empty()) return -1;
    try {
        out = s.text;
    } catch (...) {
        return -1;
    }
    return 0;
}

t_atom_long clipboard_changecount(void) noexcept
{
    Store &s = store();
    // Another program may change the system clipboard at any time: no answer is kept then.
    return use_system() ? s.changes + s.reads + 1 : s.changes;
}

void clipboard_notifychange(void) noexcept
{
    ++store().changes;
}

t_atom_long clipboard_readcount(void) noexcept
{
    return store().reads;
}

int32_t clipboard_usesystem(int32_t on) noexcept
{
    int32_t was = store().system ? 1 : 0;
    store().system = on != 0;
    return was;
}

void clipboard_beginread(void) noexcept
{
    ++store().reading;
}

void clipboard_endread(void) noexcept
{
    --store().reading;
}
