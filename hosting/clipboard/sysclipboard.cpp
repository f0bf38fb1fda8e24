// SPDX-License-Identifier: GPL-3.0-or-later
/* The system clipboard's text. The toolkit owns the selection on the X display and hands the
   text to whoever asks; without a display there is no clipboard and nothing is put. */
#include "hosting/clipboard/sysclipboard_internal.h"

#include <cstdlib>

#include <juce_gui_basics/juce_gui_basics.h>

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
