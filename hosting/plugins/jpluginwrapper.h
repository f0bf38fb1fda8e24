// SPDX-License-Identifier: GPL-3.0-or-later
/* The plug-in host object "jpluginwrapper": one plug-in instance driven by an object of the
   audio engine, which makes it by class name, calls its code-only messages and frees it. What
   that owner and the tests share with it: the MIDI rings, the transport record and the format
   manager, to which a test adds a format of its own. */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

/* A single-producer single-consumer ring of MIDI elements. Each side adds 1 to its sequence
   before and 1 after copying an element; an element's slot is (sequence / 2) & (capacity - 1).
   Full when write - read is the full mark or one less; empty when write - read is 0 or 1. */
struct t_plugin_midiqueue {
    int32_t write;
    int32_t read;
    int32_t capacity; /* a power of two */
    int32_t fullmark;
    int32_t elementsize; /* at least 4: three MIDI bytes and a zero */
    uint8_t *slots;      /* capacity * elementsize bytes */
};

/* Writer side: false (and nothing written) when full. */
ZOL_INTERNAL bool plugin_midiqueue_push(t_plugin_midiqueue *q, const uint8_t *element) noexcept;
/* Reader side: false when empty; else the element's bytes (elementsize of them) in element. */
ZOL_INTERNAL bool plugin_midiqueue_pop(t_plugin_midiqueue *q, uint8_t *element) noexcept;

enum : uint8_t {
    PLUGIN_TIME_POSITION = 2,
    PLUGIN_TIME_SIGNATURE = 4,
    PLUGIN_TIME_TEMPO = 8,
    PLUGIN_TIME_PLAYING = 0x10
};

/* The owner's transport record, which the plug-in's play head reads. */
struct t_plugin_timeinfo {
    double ppqposition;
    int32_t numerator;
    int32_t denominator;
    double barstartoffset; /* the bar's start, relative to the position */
    uint8_t flags;         /* PLUGIN_TIME_ */
    double tempo;
};

/* The file types and extensions of one format's presets and banks. */
struct t_plugin_presettypes {
    char hasbank;
    char reserved1;
    char reserved2;
    t_symbol *bankextension;
    t_symbol *presetextension;
    uint32_t banktype;
    uint32_t presettype;
};

/* The process's format manager, deleted with the toolkit; made on first use, with the toolkit
   running (its formats listen for the toolkit's messages), with the default formats. One made
   while there is none becomes the process's, with only the formats its maker adds. */
class ZOL_INTERNAL Q58AudioPluginFormatManager : public juce::AudioPluginFormatManager,
                                    public juce::DeletedAtShutdown {
public:
    Q58AudioPluginFormatManager();
    ~Q58AudioPluginFormatManager() override;
};

ZOL_INTERNAL Q58AudioPluginFormatManager *jpluginwrapper_formatmanager() noexcept;
/* The preset record of the format named name, or null. */
ZOL_INTERNAL const t_plugin_presettypes *jpluginwrapper_presettypes(t_symbol *name) noexcept;

/* Registers "jpluginwrapper" and "jpluginwrapper_editorview" in "nobox" and makes the preset
   table. Once; main thread. */
ZOL_INTERNAL void jpluginwrapper_initclass(void) noexcept;
