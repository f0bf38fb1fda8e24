// SPDX-License-Identifier: GPL-3.0-or-later
/* Console posting: formats each line into 2048 bytes and hands it to the console model (through
   its hook) and to the console sink with its kind, display flags and source, shown under the
   source's "postname" answer or class name. The sink writes the line to standard output (one
   line, flushed, so a pipe sees it while the run goes on) and passes it to the test hook. Only
   the main thread writes: lines posted on other threads (the scheduler's) wait, without a
   lock, in posting order, until the main thread writes a line of its own, its next pass, or
   quit, so a slow pipe never holds up the scheduler and a run that prints and quits loses
   nothing. cpost is the debugger-output channel: standard error, silenced for the whole run
   when ZOL_LOGGING is "disabled" at its first use, or the test hook alone while one is set.
   Console lines mirrored to the debugger output go there whatever ZOL_LOGGING says. */
#include "kernel/object/console/post_internal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string>
#include <vector>

#include "kernel/object/hooks/console_hooks.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_atom.h"
#include "zol_sched.h"
#include "zol_systhread.h"

namespace {

// A hook is called under the shared lock, so setting another one (exclusive) waits until no
// thread is inside the old one: its owner may go away right after.
struct Hooks {
    std::shared_mutex lock;
    t_console_hook console = nullptr;
    void *console_context = nullptr;
    t_debugout_hook debugout = nullptr;
    void *debugout_context = nullptr;
};

Hooks &hooks()
{
    static Hooks all;
    return all;
}

// Lines waiting for the main thread, newest first: a posting thread pushes its line with one
// compare-and-swap and the main thread takes them all at once, so a poster never waits for the
// main thread, which may be writing into a slow pipe. drain_asked: a queue pass is coming that
// will empty the stack; only that pass clears it, so one deferred call is pending at most.
struct WaitingLine {
    WaitingLine *next;
    std::string text;
};

std::atomic<WaitingLine *> waiting_top{nullptr};
std::atomic<bool> drain_asked{false};

void write_stdout(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);  // one write: lines never interleave
    std::fflush(stdout);
}

void drain_waiting()
{
    WaitingLine *taken = waiting_top.exchange(nullptr);
    WaitingLine *oldest = nullptr;  // reversed into posting order
    while (taken) {
        WaitingLine *next = taken->next;
        taken->next = oldest;
        oldest = taken;
        taken = next;
    }
    while (oldest) {
        WaitingLine *next = oldest->next;
        write_stdout(oldest->text);
        delete oldest;
        oldest = next;
    }
}

void drain_deferred(void *, t_symbol *, int16_t, t_atom *) noexcept
{
    drain_asked.store(false);  // before the take: a line pushed after it asks again
    drain_waiting();
}

void queue_line(std::string &&line)
{
    auto *node = new WaitingLine{waiting_top.load(std::memory_order_relaxed), std::move(line)};
    while (!waiting_top.compare_exchange_weak(node->next, node)) {
    }
    if (drain_asked.exchange(true)) return;
    if (!defer_low(nullptr, reinterpret_cast<method>(drain_deferred), nullptr, 0, nullptr))
        drain_asked.store(false);  // no pass is coming: the next line asks again
}

std::atomic<bool> mirror_to_debugout{false};  // lone flags: relaxed is enough
std::atomic<bool> echo_stdout{true};

enum class DebugOut { unknown, on, off };
std::atomic<DebugOut> debugout_state{DebugOut::unknown};

void format_into(char (&text)[POST_TEXT_SIZE], const char *format, va_list args)
{
    text[0] = '\0';
    if (!format) return;
    vsnprintf(text, sizeof text, format, args);  // cuts at 2047 and always terminates
    text[sizeof text - 1] = '\0';
}

const char *kind_prefix(int32_t kind)
{
    switch (kind) {
    case POST_KIND_ERROR: return "error: ";
    case POST_KIND_WARNING: return "warning: ";
    case POST_KIND_BUG: return "bug: ";
    default: return "";
    }
}

// The debugger output itself: standard error, and the hook. Mirrored console lines come here
// directly; ZOL_LOGGING silences cpost only.
void debugout_write(const char *text)
{
    std::shared_lock calling(hooks().lock);
    if (hooks().debugout) {
        hooks().debugout(hooks().debugout_context, text);
        return;
    }
    std::fputs(text, stderr);
    std::fflush(stderr);
}

bool cpost_enabled()
{
    DebugOut state = debugout_state.load(std::memory_order_acquire);
    if (state == DebugOut::unknown) {
        const char *setting = std::getenv("ZOL_LOGGING");
        DebugOut decided = setting && std::strcmp(setting, "disabled") == 0 ? DebugOut::off
                                                                            : DebugOut::on;
        // The first reader decides; later changes of the variable are ignored.
        debugout_state.compare_exchange_strong(state, decided, std::memory_order_acq_rel);
        state = debugout_state.load(std::memory_order_acquire);
    }
    return state == DebugOut::on;
}

void post_kind(t_object *source, int32_t kind, const char *format, va_list args)
{
    char text[POST_TEXT_SIZE];
    format_into(text, format, args);
    object_poststring(source, kind, POST_FLAGS_LINE, text);  // line breaks at the end go
}

using PostnameMethod = void *(*)(t_object *, t_symbol **);

}  // namespace

t_symbol *object_postname(t_object *x) noexcept
{
    static t_symbol *const empty = gensym("");
    if (!x || !liveobject_check(x)) return empty;
    static t_symbol *const postname = gensym("postname");
    method answer = object_getmethod(x, postname);
    if (answer && answer != reinterpret_cast<method>(method_false) &&
        answer != reinterpret_cast<method>(nullfn)) {
        t_symbol *name = nullptr;
        reinterpret_cast<PostnameMethod>(answer)(x, &name);
        if (name && name->s_name[0]) return name;
    }
    return object_classname(x);
}

void console_postline(t_object *source, int32_t kind, int32_t flags, const char *text) noexcept
{
    if (!text) text = "";
    console_hooks.line_post(source, kind, flags, text);
    const char *name = object_postname(source)->s_name;

    if (echo_stdout.load(std::memory_order_relaxed)) {
        bool main = systhread_ismainthread() != 0;
        std::string line;
        try {
            line.reserve(std::strlen(text) + std::strlen(name) + 16);
            line += kind_prefix(kind);
            if (*name) {
                line += name;
                line += ": ";
            }
            line += text;
            line += '\n';
            if (main) {
                drain_waiting();
                write_stdout(line);
            } else {
                queue_line(std::move(line));
            }
        } catch (...) {
            if (main) {
                std::fputs(text, stdout);  // out of memory: the text alone
                std::fputc('\n', stdout);
            }
        }
    }
    if (mirror_to_debugout.load(std::memory_order_relaxed)) {
        char mirrored[POST_TEXT_SIZE + 1];
        std::snprintf(mirrored, sizeof mirrored, "%s\n", text);
        debugout_write(mirrored);
    }
    {
        std::shared_lock calling(hooks().lock);
        if (hooks().console)
            hooks().console(hooks().console_context, source, kind, flags, text);
    }
    if (kind == POST_KIND_ERROR) console_hooks.error_dispatch(source, text);
}

void console_sethook(t_console_hook hook, void *context) noexcept
{
    std::unique_lock guard(hooks().lock);
    hooks().console = hook;
    hooks().console_context = context;
}

void debugout_sethook(t_debugout_hook hook, void *context) noexcept
{
    std::unique_lock guard(hooks().lock);
    hooks().debugout = hook;
    hooks().debugout_context = context;
}

void console_setmirror(int32_t on) noexcept
{
    mirror_to_debugout.store(on != 0, std::memory_order_relaxed);
}

int32_t console_getmirror(void) noexcept
{
    return mirror_to_debugout.load(std::memory_order_relaxed) ? 1 : 0;
}

void debugout_resetswitch(void) noexcept
{
    debugout_state.store(DebugOut::unknown, std::memory_order_release);
}

void console_flushqueued(void) noexcept
{
    try {
        drain_waiting();
    } catch (...) {
    }
}

void console_setechostdout(int32_t on) noexcept
{
    echo_stdout.store(on != 0, std::memory_order_relaxed);
}

#define ZOL_POST_BODY(source, kind)       \
    va_list args;                         \
    va_start(args, format);               \
    post_kind((source), (kind), format, args); \
    va_end(args)

void post(const char *format, ...) noexcept { ZOL_POST_BODY(nullptr, POST_KIND_POST); }
void error(const char *format, ...) noexcept { ZOL_POST_BODY(nullptr, POST_KIND_ERROR); }
void post_warning_formatted(const char *format, ...) noexcept
{
    ZOL_POST_BODY(nullptr, POST_KIND_WARNING);
}
void post_bug_formatted(const char *format, ...) noexcept { ZOL_POST_BODY(nullptr, POST_KIND_BUG); }
void object_post(t_object *x, const char *format, ...) noexcept
{
    ZOL_POST_BODY(x, POST_KIND_POST);
}
void object_error(t_object *x, const char *format, ...) noexcept
{
    ZOL_POST_BODY(x, POST_KIND_ERROR);
}
void object_warn(t_object *x, const char *format, ...) noexcept
{
    ZOL_POST_BODY(x, POST_KIND_WARNING);
}
void object_bug(t_object *x, const char *format, ...) noexcept { ZOL_POST_BODY(x, POST_KIND_BUG); }

void postatom(const t_atom *a) noexcept
{
    if (!a) return;
    // atom_appendtext writes at most 32767 characters and the terminator; the line keeps 2047.
    constexpr size_t atom_text_bytes = 32768;
    std::unique_ptr<char[]> text(new (std::nothrow) char[atom_text_bytes]);
    if (!text) return;
    text[0] = '\0';
    atom_appendtext(a, text.get());
    if (!text[0]) return;
    text[POST_TEXT_SIZE - 1] = '\0';
    console_postline(nullptr, POST_KIND_POST, POST_FLAGS_LINE, text.get());
}

void xsetpost(void) noexcept
{
    console_postline(nullptr, POST_KIND_POST, POST_FLAGS_LINE, "");
}

int32_t object_poststring(t_object *x, int32_t kind, int32_t flags, const char *text) noexcept
{
    if (!text) text = "";
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    if (text[length] == '\0') {
        console_postline(x, kind, flags, text);
        return 0;
    }
    try {
        std::string kept(text, length);
        console_postline(x, kind, flags, kept.c_str());
    } catch (...) {
        // out of memory: the line is lost
    }
    return 0;
}

void poststring(const char *text) noexcept
{
    char copy[POST_TEXT_SIZE];
    std::snprintf(copy, sizeof copy, "%s", text ? text : "");
    object_poststring(nullptr, POST_KIND_POST, POST_FLAGS_LINE, copy);
}

void cpost(const char *format, ...) noexcept
{
    if (!cpost_enabled()) return;
    char text[POST_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    format_into(text, format, args);
    va_end(args);
    debugout_write(text);
}
