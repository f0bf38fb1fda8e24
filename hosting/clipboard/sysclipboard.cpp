// SPDX-License-Identifier: GPL-3.0-or-later
/* The system clipboard's text. The toolkit owns the selection on the X display and hands the
   text to whoever asks; without a display there is no clipboard and nothing is put. Another
   program's text is read as bytes on a connection of our own (platform/selection_os.h): the
   toolkit's reader takes only a first piece, nothing when the text comes in pieces, and trips
   on bytes that are no UTF-8. One larger than any paste may be is said, not pasted cut; one
   that is no UTF-8 is read as Mac Roman and said once. What the runtime put itself comes back
   through the toolkit, whole. */
#include "hosting/clipboard/sysclipboard_internal.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/selection_os.h"
#include "zol_charset.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t paste_max = 256u << 20;     // bytes of the largest text a paste takes
constexpr int owner_wait_ms = 1000;          // per answer of the selection's owner

// What this process put last: the toolkit then owns the selection and answers it whole. Our
// own connection cannot ask the toolkit, whose answers wait for the main thread we hold.
struct LastPut {
    bool made = false;
    unsigned long owner = 0;  // the toolkit's window holding the selection for it
};

LastPut &last_put()
{
    static auto *last = new LastPut;  // outlives every quit-time paste
    return *last;
}

// The toolkit's window goes with the toolkit, and its number may then name another's window.
struct ForgetAtShutdown : juce::DeletedAtShutdown {
    ~ForgetAtShutdown() override { last_put() = LastPut{}; }
};

// 0 with the text whole in got; -1 when no selection offers it (got is left as it is); 1 when
// it is larger than a paste may be.
int read_whole(std::string &got)
{
    for (const char *selection : {"CLIPBOARD", "PRIMARY"}) {
        char *text = nullptr;
        size_t length = 0;
        int answer = os_selection_readtext(selection, paste_max, owner_wait_ms, &text, &length);
        if (answer == OS_SELECTION_TOOLARGE) return 1;
        if (answer != OS_SELECTION_READ) continue;
        got.assign(text, length);
        std::free(text);
        return 0;
    }
    return -1;
}

bool holds_own_text()
{
    const unsigned long owner = os_selection_owner("CLIPBOARD");
    return last_put().made && owner != 0 && owner == last_put().owner;
}

// The text in a new kernel block; bytes that are no UTF-8 are read as Mac Roman, as documents
// are, and said.
int32_t hand_out(const std::string &got, char **text, t_ptr_size *length)
{
    const auto size = static_cast<t_atom_long>(got.size());
    t_atom_long made = size;
    if (!charset_isvalidutf8(got.c_str(), size, nullptr)) {
        object_warn(nullptr, "paste: the clipboard text is not UTF-8: read as macroman");
        *text = charset_macromantoutf8(got.c_str(), size, &made);
    } else {
        *text = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(size + 1)));
        if (*text) std::memcpy(*text, got.c_str(), got.size() + 1);
    }
    if (!*text) return -1;
    *length = static_cast<t_ptr_size>(made);
    return 0;
}

}  // namespace

int32_t sysclipboard_holdsown(void) noexcept
{
    return holds_own_text() ? 1 : 0;
}

int32_t sysclipboard_setsystemtext(const char *text, t_ptr_size length) noexcept
{
    if (!text || length > 0x7fffffff) return -1;
    try {
        if (!std::getenv("DISPLAY") || !juce::MessageManager::getInstanceWithoutCreating() ||
            !juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return -1;
        juce::String put = juce::String::fromUTF8(text, static_cast<int>(length));
        juce::SystemClipboard::copyTextToClipboard(put);
        // A question with an answer sends the toolkit's queued requests, the new ownership
        // among them, so that our own connection sees the toolkit's window as the owner.
        juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        if (!last_put().made) new ForgetAtShutdown;
        last_put().owner = os_selection_owner("CLIPBOARD");
        last_put().made = true;
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t sysclipboard_getsystemtext(char **text, t_ptr_size *length) noexcept
{
    if (!text || !length) return -1;
    *text = nullptr;
    *length = 0;
    try {
        if (!std::getenv("DISPLAY") || !juce::MessageManager::getInstanceWithoutCreating() ||
            !juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return -1;
        std::string got;
        const int whole = holds_own_text() ? -1 : read_whole(got);
        if (whole == 1) {
            error("paste: the clipboard holds more than %lld bytes of text; nothing is pasted",
                  static_cast<long long>(paste_max));
            return -1;
        }
        // Our own text, or an owner that offers no UTF-8 to our reader: the toolkit asks.
        if (whole == -1) got = juce::SystemClipboard::getTextFromClipboard().toStdString();
        got.resize(std::strlen(got.c_str()));  // up to a NUL, as a C text ends
        if (got.empty()) return -1;
        return hand_out(got, text, length);
    } catch (...) {
        return -1;
    }
}

int32_t sysclipboard_gettext(t_ptr_size *length, t_handle h) noexcept
{
    if (length) *length = 0;
    char *text = nullptr;
    t_ptr_size size = 0;
    const bool display = std::getenv("DISPLAY") && juce::MessageManager::getInstanceWithoutCreating();
    if (!display) return -1;
    // No text reads as the empty text.
    if (sysclipboard_getsystemtext(&text, &size) != 0 || !text) size = 0;
    if (length) *length = size;
    int32_t result = -1;
    if (h && sysmem_resizehandle(h, size + 2) == ZOL_ERR_NONE) {
        if (size) std::memcpy(*h, text, size);
        std::memset(*h + size, 0, 2);
        result = 0;
    }
    sysmem_freeptr(text);
    return result;
}

int32_t sysclipboard_settext(const char *text, t_ptr_size length) noexcept
{
    return sysclipboard_setsystemtext(text, length);
}
