// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface texts for toolkit components: the labels and button texts they show pass through
   the translation table first. Main thread. */
#pragma once

#include <juce_core/juce_core.h>

#include "platform/internal_api.h"

/* The translation of text (symbol_tr of its symbol) as a toolkit string; empty for null. */
ZOL_INTERNAL juce::String tr_jucestring(const char *text);
