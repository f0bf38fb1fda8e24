// SPDX-License-Identifier: GPL-3.0-or-later
/* The alerts of the exported interface: the message box with "OK", the yes/no/cancel question,
   the save question over a window and the alert with an explanation and labels of the caller's
   choosing, all shown by sysdialog_modal. Formats come from modules, so they go through the
   safe formatter; a refused format shows nothing.
   ouchstring alone may be called from any thread. Off the main thread its text waits in one
   pending slot until the main thread shows it; the slot is claimed with one atomic exchange,
   so of threads racing for it exactly one wins and writes the text, and the others' alerts are
   dropped, as they are while the slot is full. Everything else runs on the main thread. */
#include <atomic>
#include <cstdarg>

#include "app/shell/system/sysdialog_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_app.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_systhread.h"

namespace {

constexpr size_t short_text = 256;  // bytes of ouchstring's and advise's text
constexpr size_t long_text = 2048;  // bytes of wind_advise's text

// Formats into out (size bytes), cut between characters; false when the format was refused.
bool format_whole(char *out, size_t size, const char *format, va_list args)
{
    char formatted[long_text + 1];  // one byte more than any caller's, to see a cut character
    if (!format || size > long_text) return false;
    if (safe_vformat(formatted, size + 1, format, args) < 0) return false;
    string_copywhole(out, size, formatted);
    return true;
}

// The native window of a window object ("getsyswind"); null for none.
void *native_window(t_object *window)
{
    t_symbol *ask = gensym("getsyswind");
    if (!window || object_isnogood(window) || !zgetfn(window, ask)) return nullptr;
    return object_method(window, ask);
}

// The pending slot. The exchange that sets pending claims the text for its thread; the main
// thread's store that clears it (release) follows its last read of the text, and the next
// claim (acquire) comes before the next write. The queue hands the text over in between.
std::atomic<bool> pending{false};
char pending_text[short_text];

void show_pending(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    sysdialog_modal(nullptr, pending_text, "", "OK", nullptr, nullptr);  // verbatim
    pending.store(false, std::memory_order_release);
}

}  // namespace

int32_t ouchstring(const char *format, ...) noexcept
{
    char text[short_text];
    va_list args;
    va_start(args, format);
    bool made = format_whole(text, sizeof text, format, args);
    va_end(args);
    if (!made) return 0;
    if (systhread_ismainthread()) return sysdialog_modal(nullptr, text, "", "OK", nullptr, nullptr);
    if (pending.exchange(true, std::memory_order_acq_rel)) return 0;
    string_copywhole(pending_text, sizeof pending_text, text);
    if (!defer_low(nullptr, as_method(show_pending), nullptr, 0, nullptr))
        pending.store(false, std::memory_order_release);
    return 0;
}

int32_t advise(const char *format, ...) noexcept
{
    char text[short_text];
    va_list args;
    va_start(args, format);
    bool made = format_whole(text, sizeof text, format, args);
    va_end(args);
    if (!made) return 0;
    return sysdialog_modal(nullptr, text, "", "Yes", "No", "Cancel");
}

int32_t wind_advise(t_object *window, const char *format, ...) noexcept
{
    char text[long_text];
    va_list args;
    va_start(args, format);
    bool made = format_whole(text, sizeof text, format, args);
    va_end(args);
    if (!made) return 0;
    return sysdialog_modal(native_window(window), text, "", "&Save", "Do&n't Save", "Cancel");
}

int32_t advise_explain(const char *message, const char *explanation, const char *button1,
                       const char *button2, const char *button3) noexcept
{
    return sysdialog_modal(nullptr, message, explanation, button1, button2, button3);
}

int32_t wind_advise_explain(t_object *window, const char *message, const char *explanation,
                            const char *button1, const char *button2,
                            const char *button3) noexcept
{
    return sysdialog_modal(native_window(window), message, explanation, button1, button2,
                           button3);
}
