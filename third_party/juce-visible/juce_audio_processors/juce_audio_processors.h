// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit's module header, seen with default visibility (README.md beside this folder). */
#pragma GCC visibility push(default)
#include_next <juce_audio_processors/juce_audio_processors.h>
#pragma GCC visibility pop
