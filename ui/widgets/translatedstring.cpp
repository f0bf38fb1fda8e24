// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit string of a translated interface text. */
#include "ui/widgets/translatedstring.h"

#include "zol_translation.h"

juce::String tr_jucestring(const char *text)
{
    if (!text) return {};
    return juce::String::fromUTF8(symbol_tr(gensym(text))->s_name);
}
