// SPDX-License-Identifier: GPL-3.0-or-later
/* The host object's record and what its files share. */
#pragma once

#include <atomic>

#include "hosting/plugins/jpluginwrapper.h"
#include "zol_hashtab.h"

class PluginWindow;
class WrapperInterface;

/* state bits: the instance may be used by a perform call; a perform call runs. One atomic, so
   a perform either sees the instance detached or is waited for. */
enum : uint32_t { PLUGIN_ATTACHED = 1, PLUGIN_BUSY = 2 };

struct t_jpluginwrapper {
    t_object ob;
    t_symbol *formatname;
    t_object *owner;
    juce::AudioPluginFormat *format;
    juce::AudioPluginInstance *instance;
    WrapperInterface *listener;
    t_symbol *title;
    PluginWindow *window;
    juce::Component *editor;
    char dirty;
    char acceptsmidi;
    char producesmidi;
    char haseditor;
    char issynth;
    char listwindow;
    int32_t parametercount;
    int32_t programcount;
    t_atom_long uniqueid;
    int32_t latency;
    t_hashtab *idtab;
    const t_plugin_presettypes *presettypes;
    std::atomic<uint32_t> state; /* PLUGIN_ bits */
    char savesuserpresets;
    char prepared;
    juce::MidiBuffer *midi; /* the perform's, sized at "prepare" */
};

/* Perform of both precisions (plugin_perform.cpp). */
void jpluginwrapper_perform(t_jpluginwrapper *x, float **channels, t_atom_long count,
                            t_atom_long samples, t_plugin_midiqueue *in,
                            t_plugin_midiqueue *out) noexcept;
void jpluginwrapper_perform64(t_jpluginwrapper *x, double **channels, t_atom_long count,
                              t_atom_long samples, t_plugin_midiqueue *in,
                              t_plugin_midiqueue *out) noexcept;
/* Detaches the instance and waits for a perform call in progress. */
void jpluginwrapper_detach(t_jpluginwrapper *x) noexcept;

/* The editor (PluginWindow.cpp). */
void *jpluginwrapper_openeditor(t_jpluginwrapper *x, void *ignored, t_atom_long px,
                                t_atom_long py) noexcept;
void jpluginwrapper_closeeditor(t_jpluginwrapper *x) noexcept;
void jpluginwrapper_notifyclose(t_jpluginwrapper *x) noexcept;
void *jpluginwrapper_geteditor(t_jpluginwrapper *x) noexcept;
void jpluginwrapper_editorview_initclass(void) noexcept;
/* The window's rectangle, 0 0 500 200 without one. */
void jpluginwrapper_windowrect(t_jpluginwrapper *x, double *rect) noexcept;
