// SPDX-License-Identifier: GPL-3.0-or-later
/* The shell's front of the modal dialogs: decides whether a dialog may be shown at all, then
   hands it to the window layer. What the layer answers is checked here, so a caller gets a
   button it offered and a terminated text that fits its buffer whatever the layer does. */
#include "app/shell/system/sysdialog_internal.h"

#include <cstdarg>
#include <cstring>

#include "app/shell/application.h"
#include "kernel/files/dialog_hooks.h"
#include "kernel/files/dialogsettings_internal.h"
#include "zol_app.h"
#include "zol_strutil.h"
#include "zol_systhread.h"

namespace {

bool may_show()
{
    return dialog_getsuppressed() == 0 && application_isheadless() == 0 &&
           systhread_ismainthread() != 0;
}

// Cuts text to fit size bytes without splitting a character.
void terminate_within(char *text, size_t size)
{
    size_t length = strnlen(text, size);
    if (length < size) return;
    length = size - 1;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    text[length] = '\0';
}

}  // namespace

int32_t sysdialog_modal(const char *title, const char *message, const char *button1,
                        const char *button2, const char *button3) noexcept
{
    if (!button1 || !may_show()) return 0;
    const char *const buttons[] = {button1, button2, button3};
    int32_t count = button2 ? (button3 ? 3 : 2) : 1;
    int32_t pressed = dialog_hooks.sysdialog_modal(title ? title : "", message ? message : "",
                                                buttons, count);
    return pressed >= 1 && pressed <= count ? pressed : 0;
}

int32_t sysdialog_textentry(const char *title, const char *text, char *out, size_t size) noexcept
{
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!may_show()) return 0;
    if (dialog_hooks.jdialog_show(title ? title : "", text ? text : "", out, size) != 1) {
        out[0] = '\0';
        return 0;
    }
    terminate_within(out, size);
    return 1;
}

int32_t wind_advise(t_object *, const char *format, ...) noexcept
{
    if (!format) return 0;
    char text[2048];
    va_list args;
    va_start(args, format);
    int32_t written = safe_vformat(text, sizeof text, format, args);
    va_end(args);
    if (written < 0) return 0;
    return sysdialog_modal("", text, "&Save", "Do&n't Save", "Cancel");
}
