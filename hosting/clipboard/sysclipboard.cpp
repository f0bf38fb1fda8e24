// SPDX-License-Identifier: GPL-3.0-or-later
/* The system clipboard's text. The toolkit owns the selection on the X display and hands the
   text to whoever asks; without a display there is no clipboard and nothing is put. The
   toolkit reads another program's text only up to a first piece and not at all when it comes
   in pieces, so a text it answers with nothing or with that much is read again, whole, on a
   connection of our own (platform/selection_os.h); one larger than any paste may be is said,
   not pasted cut. What the runtime put itself comes back through the toolkit, whole. */
#include "hosting/clipboard/sysclipboard_internal.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/selection_os.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t toolkit_piece = 400000;     // bytes the toolkit reads of another's text
constexpr size_t paste_max = 256u << 20;     // bytes of the largest text a paste takes
constexpr int owner_wait_ms = 1000;          // per answer of the selection's owner

// What this process put last: the toolkit then owns the selection and answers it whole. Our
// own connection cannot ask the toolkit, whose answers wait for the main thread we hold.
struct LastPut {
    bool made = false;
    std::string text;
};

LastPut &last_put()
{
    static auto *last = new LastPut;  // outlives every quit-time paste
    return *last;
}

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

}  // namespace

int32_t sysclipboard_setsystemtext(const char *text, t_ptr_size length) noexcept
{
    if (!text || length > 0x7fffffff) return -1;
    try {
        if (!std::getenv("DISPLAY") || !juce::MessageManager::getInstanceWithoutCreating() ||
            !juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return -1;
        juce::String put = juce::String::fromUTF8(text, static_cast<int>(length));
        juce::SystemClipboard::copyTextToClipboard(put);
        last_put().text = put.toStdString();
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
        std::string got = juce::SystemClipboard::getTextFromClipboard().toStdString();
        // An empty answer is read again even after an empty put: the toolkit gives nothing
        // for a text sent in pieces, and asking itself costs one wait.
        const bool own = last_put().made && !got.empty() && got == last_put().text;
        if (!own && (got.empty() || got.size() >= toolkit_piece) && read_whole(got) == 1) {
            error("paste: the clipboard holds more than %lld bytes of text; nothing is pasted",
                  static_cast<long long>(paste_max));
            return -1;
        }
        if (got.empty()) return -1;
        const size_t size = std::strlen(got.c_str());  // up to a NUL, as a C text ends
        *text = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(size + 1)));
        if (!*text) return -1;
        std::memcpy(*text, got.c_str(), size + 1);
        *length = static_cast<t_ptr_size>(size);
        return 0;
    } catch (...) {
        return -1;
    }
}
