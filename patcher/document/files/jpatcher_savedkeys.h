// SPDX-License-Identifier: GPL-3.0-or-later
/* The plain patcher-level keys of the saved dictionary, in writing order, with the record
   field each one stands for and when it is written. The writer and the restore share this
   table so a key is spelled, typed and placed once. Keys with rules of their own (rectangles,
   grid flags, names, boxes, cords) are handled beside the table. */
#pragma once

#include <cstddef>

#include "patcher/document/jpatcher_record.h"

enum class SavedKind { Char, Int32, Float, Symbol };
enum class SavedWhen {
    Always,
    NonZero,
    Zero,
    WithTab, /* when the patcher has a tab holder or a tab mode */
};

struct SavedKey {
    const char *key;
    SavedKind kind;
    size_t offset;
    SavedWhen when;
    bool before_grid; /* written before "gridonopen" (the font keys and the two before them) */
};

#define ZOL_SAVED(key, kind, field, when, before) \
    {key, SavedKind::kind, offsetof(t_jpatcher, field), SavedWhen::when, before}

inline constexpr SavedKey jpatcher_savedkeys[] = {
    ZOL_SAVED("bglocked", Char, bglocked, Always, true),
    ZOL_SAVED("openinpresentation", Char, openinpresentation, Always, true),
    ZOL_SAVED("default_fontsize", Float, fontsize, Always, true),
    ZOL_SAVED("default_fontface", Int32, fontface, Always, true),
    ZOL_SAVED("default_fontname", Symbol, fontname, Always, true),
    ZOL_SAVED("objectsnaponopen", Char, objectsnaponopen, Always, false),
    ZOL_SAVED("statusbarvisible", Char, statusbarvisible, Always, false),
    ZOL_SAVED("toolbarvisible", Char, toolbarvisible, Always, false),
    ZOL_SAVED("lefttoolbarpinned", Char, lefttoolbarpinned, Always, false),
    ZOL_SAVED("toptoolbarpinned", Char, toptoolbarpinned, Always, false),
    ZOL_SAVED("righttoolbarpinned", Char, righttoolbarpinned, Always, false),
    ZOL_SAVED("bottomtoolbarpinned", Char, bottomtoolbarpinned, Always, false),
    ZOL_SAVED("toolbars_unpinned_last_save", Char, toolbars_unpinned_last_save, Always, false),
    ZOL_SAVED("tallnewobj", Char, tallnewobj, Always, false),
    ZOL_SAVED("boxanimatetime", Int32, boxanimatetime, Always, false),
    ZOL_SAVED("enablehscroll", Char, enablehscroll, Always, false),
    ZOL_SAVED("enablevscroll", Char, enablevscroll, Always, false),
    ZOL_SAVED("devicewidth", Float, devicewidth, Always, false),
    ZOL_SAVED("description", Symbol, description, Always, false),
    ZOL_SAVED("digest", Symbol, digest, Always, false),
    ZOL_SAVED("tags", Symbol, tags, Always, false),
    ZOL_SAVED("style", Symbol, style, Always, false),
    ZOL_SAVED("subpatcher_template", Symbol, subpatcher_template, Always, false),
    ZOL_SAVED("showrootpatcherontab", Char, showrootpatcherontab, Zero, false),
    ZOL_SAVED("showontab", Int32, showontab, WithTab, false),
    ZOL_SAVED("helpsidebarclosed", Char, helpsidebarclosed, NonZero, false),
    ZOL_SAVED("workspacedisabled", Char, workspacedisabled, NonZero, false),
    ZOL_SAVED("isolateaudio", Char, isolateaudio, NonZero, false),
    ZOL_SAVED("assistshowspatchername", Char, assistshowspatchername, Always, false),
    ZOL_SAVED("enabletransparentbgwithtitlebar", Char, enabletransparentbgwithtitlebar, NonZero,
              false),
};

#undef ZOL_SAVED

/* Read-only keys the restore takes besides the table, stored the same way. */
inline constexpr SavedKey jpatcher_restoredkeys[] = {
    {"toolbarid", SavedKind::Symbol, offsetof(t_jpatcher, toolbarid), SavedWhen::Always, false},
    {"defaultfocusbox", SavedKind::Symbol, offsetof(t_jpatcher, defaultfocusbox),
     SavedWhen::Always, false},
    {"title", SavedKind::Symbol, offsetof(t_jpatcher, title), SavedWhen::Always, false},
    {"noedit", SavedKind::Char, offsetof(t_jpatcher, noedit), SavedWhen::Always, false},
    {"saveundostack", SavedKind::Char, offsetof(t_jpatcher, saveundostack), SavedWhen::Always,
     false},
};

/* The colours a patcher saves, in writing order, each only when set on the patcher itself:
   every colour starts all zero and nothing but a setter fills it. Left out: "patchlinecolor"
   (its field follows the theme, so it is never unset), "darkcolor" and "lightcolor" (they
   read "textcolor"), "bgfillcolor" (it reads "default_bgcolor"). */
struct SavedColor {
    const char *key;
    size_t offset;
};

inline constexpr SavedColor jpatcher_savedcolors[] = {
    {"default_bgcolor", offsetof(t_jpatcher, bgcolor)},
    {"color", offsetof(t_jpatcher, color)},
    {"elementcolor", offsetof(t_jpatcher, elementcolor)},
    {"accentcolor", offsetof(t_jpatcher, accentcolor)},
    {"selectioncolor", offsetof(t_jpatcher, selectioncolor)},
    {"textcolor", offsetof(t_jpatcher, textcolor)},
    {"textcolor_inverse", offsetof(t_jpatcher, textcolor_inverse)},
    {"clearcolor", offsetof(t_jpatcher, clearcolor)},
    {"bgcolor", offsetof(t_jpatcher, locked_bgcolor)},
    {"editing_bgcolor", offsetof(t_jpatcher, editing_bgcolor)},
    {"stripecolor", offsetof(t_jpatcher, stripecolor)},
};

/* The patcher's own colours between it and its document: written only when set on the patcher
   (each starts all zero and only a setter fills it), read for each key the document holds; a
   missing key leaves the colour alone. */
void patcher_colors_todictionary(t_jpatcher *x, t_dictionary *d) noexcept;
void patcher_colors_fromdictionary(t_jpatcher *x, t_dictionary *d) noexcept;
