// SPDX-License-Identifier: GPL-3.0-or-later
/* The open-file and folder choosers: the toolkit's own, run modally on the message thread of
   the windowed application; anywhere else they answer as cancelled. */
#include <cstdio>

#include "ui/windows/modaldialogs_internal.h"

namespace {

int32_t answer(const juce::File &chosen, char *fullname, size_t size)
{
    if (chosen == juce::File()) return 1;
    const char *utf8 = chosen.getFullPathName().toRawUTF8();
    if (std::snprintf(fullname, size, "%s", utf8) >= static_cast<int>(size)) return 1;
    return 0;
}

}  // namespace

int32_t filedialog_open(const t_fourcc *, int16_t, const char *patterns, char *fullname,
                        size_t size) noexcept
{
    if (!fullname || size == 0 || !modaldialog_candraw()) return 1;
    try {
        juce::String filter = juce::String::fromUTF8(patterns ? patterns : "");
        juce::FileChooser chooser({}, juce::File(), filter.isEmpty() ? "*" : filter);
        if (!chooser.browseForFileToOpen()) return 1;
        return answer(chooser.getResult(), fullname, size);
    } catch (...) {
        return 1;
    }
}

int32_t filedialog_folder(char *fullname, size_t size) noexcept
{
    if (!fullname || size == 0 || !modaldialog_candraw()) return 1;
    try {
        juce::FileChooser chooser({});
        if (!chooser.browseForDirectory()) return 1;
        return answer(chooser.getResult(), fullname, size);
    } catch (...) {
        return 1;
    }
}
