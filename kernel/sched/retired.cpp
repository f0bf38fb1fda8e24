// SPDX-License-Identifier: GPL-3.0-or-later
/* Retired calls: exported names of facilities the runtime dropped (a patcher-box call, the
   text-editor window, offscreen drawing buffers, movie images, interrupt-level flags and more).
   Older modules still import them and must link, so each stays and either tells the user it
   is not available, does nothing, or forwards to the call that replaced it. The texts are
   kept as modules have always seen them, misspellings included. Any thread. */
#include "kernel/object/console/post_internal.h"
#include "zol_clock.h"
#include "zol_oldclass.h"
#include "zol_post.h"

// The arguments after the first are accepted and never read, so a module may pass whatever list it
// was built with. The null result tells the caller that no object was made.
void *patchbox(void *, ...) noexcept
{
    error("patchbox: no longer supported!");
    return nullptr;
}

void *ed_new(void *, ...) noexcept
{
    error("ed_new: no longer supported");
    return nullptr;
}

void ed_vis(void *, ...) noexcept
{
    error("ed_vis: no longer supported");
}

void ed_settext(void *, ...) noexcept
{
    error("ed_settext: no longer supported");
}

// No buffer is ever made here, so the other off_ calls have none to work on: each ignores its
// pointer and only posts its message.
void *off_new(void *, ...) noexcept
{
    post_bug_formatted("off_new: not supported");
    return nullptr;
}

void off_free(void *, ...) noexcept
{
    post_bug_formatted("off_free: not supported");
}

void off_copy(void *, ...) noexcept
{
    post_bug_formatted("off_copy: not supported");
}

void off_copyrect(void *, ...) noexcept
{
    post_bug_formatted("off_copyrect: not supported");
}

void off_maxrect(void *, ...) noexcept
{
    post_bug_formatted("off_maxrect: not supported");
}

void off_size(void *, ...) noexcept
{
    post_bug_formatted("off_size: not supported");
}

void off_tooff(void *, ...) noexcept
{
    post_bug_formatted("off_tooff: not supported");
}

void plug_setloopfun(...) noexcept
{
    post_bug_formatted("plug_setloopfun: no longer supported in zol 5.");
}

void drawstr(...) noexcept
{
    post_bug_formatted("drawstr: no longer supported");
}

void GWorldFromPict(...) noexcept
{
    post_bug_formatted("GWorldFromPict: no longer supported");
}

void CopyFromGWorld(...) noexcept
{
    post_bug_formatted("CopyFromGWorld: no longer supported");
}

void post_displayrecent(...) noexcept
{
    post_bug_formatted("post_displayrecent: deprecated and no longer supported");
}

// Nothing is written through any argument. The error code is what tells a caller not to go on as
// if defaults had been filled in.
t_zol_err textpreferences_default(...) noexcept
{
    post_bug_formatted("textprefernces_default: not longer supported");
    return ZOL_ERR_GENERIC;
}

void assist_string(...) noexcept
{
    error("assist_string: function no longer supported");
}

// No flag is kept, here or in inisr_set: the answer is 0 whatever was passed and however often it
// is called.
int32_t isr_set(...) noexcept
{
    post("isr_set: not supported!");
    return 0;
}

int32_t inisr_set(...) noexcept
{
    post("inisr_set: not supported!");
    return 0;
}

namespace {

// Posts the message and hands result back untouched, so a stub can report and return in one
// expression. The name goes in as an argument to the fixed format, never as the format itself.
t_zol_err unsupported(const char *name, t_zol_err result)
{
    post_bug_formatted("%s: unsupported in this version", name);
    return result;
}

}  // namespace

t_zol_err handle2tempfile(...) noexcept
{
    return unsupported("handle2tempfile", ZOL_ERR_GENERIC);
}

void *qti_extra_new(...) noexcept
{
    // The code is dropped because this call returns a pointer; null is the only failure sign the
    // caller gets.
    unsupported("qti_extra_new", ZOL_ERR_NONE);
    return nullptr;
}

void qti_extra_free(...) noexcept
{
    unsupported("qti_extra_free", ZOL_ERR_NONE);
}

// Defines one whole stub per use, which is why the uses take no semicolon. The name is both the
// exported symbol and, through #name, the text: qtimage_open posts "qtimage_open: unsupported in
// this version" and returns ZOL_ERR_GENERIC.
#define ZOL_UNSUPPORTED(name, result) \
    t_zol_err name(...) noexcept { return unsupported(#name, result); }
// The two flags calls post the message yet return ZOL_ERR_NONE, so a caller that checks the code
// carries on; the others in this list report failure.
ZOL_UNSUPPORTED(qti_extra_flags_set, ZOL_ERR_NONE)
ZOL_UNSUPPORTED(qti_extra_flags_get, ZOL_ERR_NONE)
ZOL_UNSUPPORTED(qti_extra_time_set, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qti_extra_time_get, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qti_extra_scalemode_set, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qti_extra_scalemode_get, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qti_extra_rect_set, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qti_extra_rect_get, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qti_extra_pixelformat_set, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qti_extra_pixelformat_get, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qti_extra_matrix_set, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qti_extra_matrix_get, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qtimage_getrect, ZOL_ERR_GENERIC)
ZOL_UNSUPPORTED(qtimage_open, ZOL_ERR_GENERIC)
#undef ZOL_UNSUPPORTED

int32_t errorcount_get(...) noexcept
{
    // A constant: errorcount_set stores nothing, so a value set there is not read back here.
    return 0;
}

void errorcount_set(...) noexcept
{
}

int32_t lockout_set(...) noexcept
{
    return 0;
}

int32_t clock_getextfmt(...) noexcept
{
    return 0;
}

t_zol_err rescopy(...) noexcept
{
    // Fails without posting anything, so the return code is the only sign.
    return ZOL_ERR_GENERIC;
}

void plug_init(...) noexcept
{
}

void plug_free(...) noexcept
{
}

// The scheduler's own suspension is sched_halt and sched_continue; these names stay empty.
void sched_suspend(...) noexcept
{
}

// Empty like sched_suspend, so a module that brackets work with the pair leaves the scheduler
// running throughout.
void sched_resume(...) noexcept
{
}

void inspector_open(...) noexcept
{
}

void notify_free(...) noexcept
{
}

void helpstring(...) noexcept
{
}

// Keeps its real parameters because it writes through them. Either pointer may be null; one that
// is given gets 0, so the caller never reads an unset variable.
int32_t post_getpos(int16_t *row, int16_t *column) noexcept
{
    if (row) *row = 0;
    if (column) *column = 0;
    return 0;
}

// The three clock_x calls pass their arguments on unchanged and check nothing themselves, so a
// null clock is left to the call they forward to.
void clock_xunset(t_clock *c) noexcept
{
    clock_unset(c);
}

void clock_xset(t_clock *c, int32_t time) noexcept
{
    clock_set(c, time);
}

void clock_xdelay(t_clock *c, int32_t milliseconds) noexcept
{
    clock_delay(c, milliseconds);
}
