// SPDX-License-Identifier: GPL-3.0-or-later
/* What a typeface's font file says of it beyond the toolkit's font interface: the family and
   style names its face reports and whether the face is fixed-width. Every face fontconfig
   lists (with the application's font folders) is read through FreeType once, on the first
   question, and kept for the process. A family and style answer for the face the toolkit
   draws them in: the style itself (ignoring case), else "Regular", else the family's first
   face. A face FreeType cannot open is not known: its family counts as proportional under the
   name it was asked by. Main thread. */
#pragma once

#include <juce_core/juce_core.h>

#include "platform/internal_api.h"

struct ZOL_INTERNAL TypefaceFacts {
    juce::String family;  // as the face reports them
    juce::String style;
    bool fixedWidth = false;
};

/* The facts of the face family and style draw in; false, with facts left alone, when no face
   read has that family. */
ZOL_INTERNAL bool typefacefacts_find(const juce::String &family, const juce::String &style,
                                     TypefaceFacts *facts) noexcept;
/* The number of faces read (reading them first when not yet read). */
ZOL_INTERNAL int typefacefacts_count() noexcept;
/* Forgets what was read, so the next question reads the faces again (tests, benchmarks). */
ZOL_INTERNAL void typefacefacts_forget() noexcept;
