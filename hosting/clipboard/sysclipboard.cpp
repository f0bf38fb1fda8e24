// SPDX-License-Identifier: GPL-3.0-or-later
/* The system clipboard's text. The toolkit owns the selection on the X display and hands the
   text to whoever asks; without a display there is no clipboard and nothing is put. */
#include "hosting/clipboard/sysclipboard_internal.h"

#include <cstdlib>
#include <cstring>

#include <juce_gui_basics/juce_gui_basics.h>

#include "zol_sysmem.h"

int32_t sysclipboard_setsystemtext(const char *text, t_ptr_size length) noexcept
{
    if (!text || length > 0x7fffffff) return -1;
    try {
        if (!std::getenv("DISPLAY") || !juce::MessageManager::getInstanceWithoutCreating() ||
            !juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return -1;
        juce::SystemClipboard::copyTextToClipboard(
            juce::String::fromUTF8(text, static_cast<int>(length)));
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
        juce::String got = juce::SystemClipboard::getTextFromClipboard();
        if (got.isEmpty()) return -1;
        const char *utf8 = got.toRawUTF8();
        const size_t size = std::strlen(utf8);
        *text = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(size + 1)));
        if (!*text) return -1;
        std::memcpy(*text, utf8, size + 1);
        *length = static_cast<t_ptr_size>(size);
        return 0;
    } catch (...) {
        return -1;
    }
}
