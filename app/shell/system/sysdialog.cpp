// SPDX-License-Identifier: GPL-3.0-or-later
/* The shell's front of the modal dialogs: decides whether a dialog may be shown at all, fills
   the alert record (texts cut to their fields between characters, the third label left out
   after wind_nocancel) and hands it to the window layer. What the layer answers is checked
   here, so a caller gets a button it offered (or 3, the close box) and a terminated text that
   fits its buffer whatever the layer does. Main thread. */
#include "app/shell/system/sysdialog_internal.h"

#include <atomic>
#include <cstring>

#include "app/shell/application.h"
#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "zol_app.h"
#include "zol_strutil.h"
#include "zol_systhread.h"

namespace {

bool may_show()
{
    return dialog_getsuppressed() == 0 && application_isheadless() == 0 &&
           systhread_ismainthread() != 0;
}

// The alert record: every text cut to its field between characters.
struct AlertRecord {
    char labels[3][128];
    char message[512];
    char explanation[512];
};

// Lone value of the main thread; relaxed.
std::atomic<bool> no_cancel{false};

}  // namespace

void wind_nocancel(void) noexcept
{
    no_cancel.store(true, std::memory_order_relaxed);
}

int32_t sysdialog_modal(void *parent, const char *message, const char *explanation,
                        const char *button1, const char *button2, const char *button3) noexcept
{
    const bool without_cancel = no_cancel.exchange(false, std::memory_order_relaxed);
    if (!may_show()) return 0;
    AlertRecord record{};
    string_copywhole(record.message, sizeof record.message, message);
    string_copywhole(record.explanation, sizeof record.explanation, explanation);
    string_copywhole(record.labels[0], sizeof record.labels[0], button1);
    string_copywhole(record.labels[1], sizeof record.labels[1], button2);
    if (!without_cancel) string_copywhole(record.labels[2], sizeof record.labels[2], button3);
    if (!parent) parent = main_get_frame();
    const char *const labels[] = {record.labels[0], record.labels[1], record.labels[2]};
    int32_t pressed = dialog_hooks.sysdialog_modal(parent, record.message, record.explanation,
                                                labels);
    // The close box answers 3 whatever the third button shows; a hidden button answers nothing.
    if (pressed == 3) return 3;
    return (pressed == 1 || pressed == 2) && labels[pressed - 1][0] ? pressed : 0;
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
    string_copywhole(out, size, out);  // the layer may have left it unterminated
    return 1;
}
