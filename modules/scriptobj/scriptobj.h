// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scriptobj" box: its record, its call frames and what its files share. */
#pragma once

#include <unordered_set>

#include "jsport/jsport.h"
#include "zol_inout.h"
#include "zol_object.h"

struct t_scriptobj;

/* The call being served: which message, by which inlet, for which box. Frames stack: each
   keeps the one that was current before it. */
struct t_scriptframe {
    t_symbol *message;
    long inlet;
    t_scriptobj *zolobj;
    t_scriptframe *prevframe;
};

struct t_scriptobj {
    t_object ob;
    t_outlet **outlets;  // by position, leftmost first
    void **proxies;      // the inlets after the first, by position
    int32_t outletcount;
    int32_t inletcount;
    int32_t requested_outlets;
    int32_t requested_inlets;
    std::unordered_set<t_symbol *> *privates;  // the private functions' names, after a compile
    t_symbol *filename;                        // as asked for; "none" while a reload is pending
    t_symbol *foundname;
    int16_t path;
    char *text;  // NUL-terminated, owned
    long textlength;
    t_object *patcher;
    t_jsport_instance *script;
    t_object *box;
    long autowatch;
    char constructed;
    int32_t propvolatile;  // a recompile also deletes the object's object-valued properties
    long constructing;
    char *errorstatus;  // owned
    int32_t proxy_location;
};

/* The frame calls run in now, or null. */
t_scriptframe *scriptobj_currentframe() noexcept;
t_scriptframe *scriptobj_makeframe(t_scriptobj *x, t_symbol *message, long inlet) noexcept;
void scriptobj_pushframe(t_scriptframe *frame) noexcept;
/* Makes the frame's previous one current; popframe also frees a frame makeframe made. */
void scriptobj_leaveframe(t_scriptframe *frame) noexcept;
void scriptobj_popframe(t_scriptframe *frame) noexcept;

/* Flags of scriptobj_callfunction. */
constexpr long scriptobj_call_quiet = 2;        // post no error
constexpr long scriptobj_call_no_fallback = 4;  // try no other selector

/* Every message's entry: checked, then called on the main thread. internal: sent by the module
   itself, which may call private functions. */
void scriptobj_dispatch(t_scriptobj *x, t_symbol *s, int32_t ac, t_atom *av, bool internal) noexcept;
/* Calls now, on the calling (main) thread, in frame (the caller's, made current for the call)
   or in one of its own; false when a lookup or the call failed. */
bool scriptobj_callfunction(t_scriptobj *x, t_scriptframe *frame, t_symbol *s, int32_t ac,
                            t_atom *av, long flags) noexcept;
bool scriptobj_hasfunction(t_scriptobj *x, t_symbol *name) noexcept;

/* Finds and reads a script file; explicit: path is the folder to read name from. True when
   text was read. */
bool scriptobj_loadfile(t_scriptobj *x, t_symbol *name, bool explicit_path, int16_t path) noexcept;
/* Compiles the current text, then, outside construction, fits inlets and outlets. */
void scriptobj_compilecurrent(t_scriptobj *x) noexcept;
void scriptobj_resizelets(t_scriptobj *x) noexcept;
void scriptobj_seterrorstatus(t_scriptobj *x, const char *text) noexcept;
/* The filename attribute's text for messages, " [name]". */
const char *scriptobj_filetext(t_scriptobj *x) noexcept;

/* The dispatch counter's full collection, every 102nd call. */
void scriptobj_countcall() noexcept;

/* Class set-up of the message methods (scriptobj_messages.cpp). */
void scriptobj_addmessages(t_class *c) noexcept;
/* The engine's hooks into the box (scriptobj_messages.cpp). */
extern const t_jsport_hooks scriptobj_hooks;
