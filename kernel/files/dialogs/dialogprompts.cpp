// SPDX-License-Identifier: GPL-3.0-or-later
/* The titles and messages of the open and save dialogs: copies kept until replaced. The titles
   are shown; the messages are only kept, since the toolkit's dialogs have no place for them.
   Main thread. */
#include <string>

#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "zol_path.h"

namespace {

struct Text {
    std::string value;
    bool set = false;
};

Text open_title;
Text save_title;
Text open_message;
Text save_message;

void keep(Text &text, const char *value) noexcept
{
    try {
        text.value = value ? value : "";
        text.set = value != nullptr;
    } catch (...) {
        text = Text();  // out of memory: no title rather than a stale one
    }
}

}  // namespace

void open_promptset(const char *title) noexcept
{
    keep(open_title, title);
}

void saveas_promptset(const char *title) noexcept
{
    keep(save_title, title);
}

void open_messageset(const char *message) noexcept
{
    keep(open_message, message);
}

void saveas_messageset(const char *message) noexcept
{
    keep(save_message, message);
}

void saveas_autoextension(int32_t) noexcept {}

const char *dialog_opentitle(void) noexcept
{
    return open_title.set ? open_title.value.c_str() : nullptr;
}

const char *dialog_savetitle(void) noexcept
{
    return save_title.set ? save_title.value.c_str() : nullptr;
}

const char *dialog_openmessage(void) noexcept
{
    return open_message.set ? open_message.value.c_str() : nullptr;
}

const char *dialog_savemessage(void) noexcept
{
    return save_message.set ? save_message.value.c_str() : nullptr;
}
