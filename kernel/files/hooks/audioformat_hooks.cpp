// SPDX-License-Identifier: GPL-3.0-or-later
/* The sample-file format's hooks with the plain answer when there is no hosting layer: no
   format, no writer. The table is constant-initialised, so it holds these before any static
   initialiser runs. */
#include "kernel/files/hooks/audioformat_hooks.h"

namespace {

juce::AudioFormat *no_rawformat() { return nullptr; }
juce::AudioFormatWriter *no_rawwriter(juce::OutputStream *, double, uint32_t, int32_t, int32_t)
{
    return nullptr;
}

}  // namespace

constinit t_audioformat_hooks audioformat_hooks = {
    .rawaudioformat_new = no_rawformat,
    .rawaudioformat_newwriter = no_rawwriter,
};
