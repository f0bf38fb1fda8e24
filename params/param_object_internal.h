// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter record of a box in parameter mode: class "param_object" of "nobox", kept in
   its owner's table under "_parameter". It holds the parameter's names, type, range,
   enumeration, units and visibility, its value state, and its links to the owner, the hub
   holder patcher, the hub and the owner's value attribute. Main thread and scheduler thread;
   the two critical regions guard the stored value and the push into the owner. */
#pragma once

#include "params/dataqelem_internal.h"
#include "params/param_identity.h"
#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_object.h"
#include "zol_parameter.h"
#include "zol_sched.h"
#include "zol_systhread.h"

/* Parameter types; those below Blob are numeric and mappable. */
enum : int32_t {
    PARAM_TYPE_FLOAT = 0,
    PARAM_TYPE_INT = 1,
    PARAM_TYPE_ENUM = 2,
    PARAM_TYPE_BLOB = 3,
    PARAM_TYPE_FILE = 4
};

/* Unit styles. */
enum : int32_t {
    PARAM_UNIT_INT = 0,
    PARAM_UNIT_FLOAT = 1,
    PARAM_UNIT_TIME = 2,
    PARAM_UNIT_HERTZ = 3,
    PARAM_UNIT_DECIBEL = 4,
    PARAM_UNIT_PERCENT = 5,
    PARAM_UNIT_PAN = 6,
    PARAM_UNIT_SEMITONE = 7,
    PARAM_UNIT_MIDI = 8,
    PARAM_UNIT_CUSTOM = 9,
    PARAM_UNIT_NATIVE = 10
};

constexpr size_t PARAM_TEXT_SIZE = 256;          /* value texts, NUL included */
constexpr size_t PARAM_ATTR_TEXT_SIZE = 4096;    /* texts joined from atoms */
constexpr size_t PARAM_ENUM_ITEM_SIZE = 1024;    /* one enumeration item's text */

typedef struct param_object {
    t_object ob;
    t_object *owner;
    char mode_enabled;
    int32_t parameter_type;
    char parameter_type_enable;
    int32_t parameter_order;
    int32_t parameter_index;
    char parameter_linknames;
    t_symbol *parameter_longname;
    t_symbol *parameter_shortname;
    double parameter_mmin;
    double parameter_mmax;
    t_atom *parameter_enum; /* symbol atoms, sysmem block */
    int32_t enum_count;
    t_atom *parameter_enum_icons;
    int32_t enum_icon_count;
    double parameter_lmin;
    double parameter_lmax;
    double parameter_liveval;
    t_atomarray *stored_value;
    t_critical stored_lock;
    int32_t parameter_modmode;
    double parameter_modmin;
    double parameter_modmax;
    char parameter_initial_enable;
    t_atomarray *parameter_initial;
    int32_t parameter_unitstyle;
    double parameter_exponent;
    int32_t parameter_steps;
    double parameter_ratelimit;
    char parameter_defer;
    t_symbol *parameter_units;
    t_symbol *parameter_info;
    t_object *hub_holder;
    t_symbol *registry_key;
    int32_t parameter_bogus;
    char text_buffer[PARAM_TEXT_SIZE];
    char registered;
    char parameter_focus;
    t_symbol *parameter_annotation_name;
    char parameter_invisible;
    double held_value;
    int32_t apply_depth;
    char renaming_box;
    double parameter_automation_value;
    double automation_rate;
    double automation_time;
    double automation_remaining;
    double parameter_modulation_value;
    double modulation_rate;
    double modulation_time;
    double modulation_remaining;
    int32_t parameter_automation_state;
    char ramp_changed;
    char parameter_dirty;
    t_symbol *parameter_assignment_text_midi;
    t_symbol *parameter_assignment_text_key;
    t_symbol *parameter_assignment_text_macro;
    int32_t parameter_mapping_index;
    int32_t parameter_learning_mode;
    t_symbol *parameter_fileref_path;
    t_symbol *parameter_fileref_displaypath;
    t_symbol *parameter_fileref_displayname;
    t_symbol *saved_boxpath;
    int32_t saved_value_count;
    t_atom *saved_value;
    char in_abstraction;
    char gather_on_change;
    double last_apply_time;
    t_dataclock *rate_clock;
    t_dataqelem *defer_qelem;
    int32_t autoclient_count;
    char hub_pass;
    t_critical value_lock;
    char parameter_noblobcache;
    t_object *hub;
    char hub_cached;
    t_object *device;
    char device_cached;
    t_object *value_attr;
    char value_attr_cached;
    int32_t list_position;
    t_qelem *gesture_qelem;
    t_dictionary *overrides;
    /* Kept after the fields above: the custom unit formatter, reused while
       parameter_units stays the same, and its format. */
    t_object *units_format;
    t_symbol *units_format_text;
    /* The host side's state: the mark of a value last set by the user, the setting counter
       (raised, atomically, while the hub itself applies a value). */
    char set_by_user;
    int32_t setting_counter;
} t_param_object;

ZOL_EXTERN_C_BEGIN

/* Initialises the parameter system once, in its one order: the record class, the symbols and
   information identifiers, the settings object, the data queue element and clock. Main
   thread. */
ZOL_INTERNAL void param_object_initclass(void) ZOL_NOEXCEPT;
/* A new record for owner (null without owner). */
ZOL_INTERNAL t_param_object *param_object_new(t_object *owner) ZOL_NOEXCEPT;

/* The record of x, made with create when there is none (seeded from saved settings, the class
   prototype and the constructor's hints); null without one or when it cannot be made. */
ZOL_INTERNAL t_param_object *object_parameter_getobject(t_object *x, int32_t create) ZOL_NOEXCEPT;

/* A new range for the owner of a mappable class: written into its "##parameter_minmax##"
   (an Enum's items to its enumeration setter) unless that is read-only or refuses, else read
   back from it into low and high or (Enum) *outcount and *outitems (a new block when made
   here). A nested call returns at once. 0. */
ZOL_INTERNAL t_zol_err object_parameter_range_to_owner(t_object *x, int32_t type, double *low,
                                                       double *high, int32_t count,
                                                       t_atom *items, int32_t *outcount,
                                                       t_atom **outitems) ZOL_NOEXCEPT;
/* The enumeration items of a mappable class's object, from its enumeration getter: 1 and a new
   block, or 0. */
ZOL_INTERNAL int32_t param_mappable_enumeration(t_object *x, int32_t *ac,
                                                t_atom **av) ZOL_NOEXCEPT;

/* Whether the setting name applies to the record as it is now (the parameters window shows
   only those): none of a stale record or a record switched off, the rest by type, and none
   whose value attribute's setting is hidden or disabled. */
ZOL_INTERNAL int32_t param_object_attribute_applies(t_param_object *x,
                                                    t_symbol *name) ZOL_NOEXCEPT;
/* Whether name is the attribute of x whose changes give its mappable class a new range. */
ZOL_INTERNAL int32_t param_mappable_watches(t_object *x, t_symbol *name) ZOL_NOEXCEPT;

/* Turns the record into a placeholder: it keeps its owner's value and box path, lets the
   owner go and reads "parameter_bogus" 2. Nothing without an owner. */
ZOL_INTERNAL void param_object_bogusify(t_param_object *x) ZOL_NOEXCEPT;

/* The owner's current value becomes the initial value. */

/* The range as read: 0 and item count - 1 for Enum, else the stored bounds. */
ZOL_INTERNAL double param_object_low(const t_param_object *p) ZOL_NOEXCEPT;
ZOL_INTERNAL double param_object_high(const t_param_object *p) ZOL_NOEXCEPT;

/* Value scaling: between the linear value, the owner's value and 0..1. */
ZOL_INTERNAL double param_object_curve(const t_param_object *p, double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double param_object_uncurve(const t_param_object *p, double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double param_object_normalize(const t_param_object *p, double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double normalize_uncurved(const t_param_object *p, double x) ZOL_NOEXCEPT;
ZOL_INTERNAL double param_object_denormalize(const t_param_object *p, double t) ZOL_NOEXCEPT;
/* uncurve(x), rounded half away from zero when round is set. */
ZOL_INTERNAL double param_object_uncurve_rounded(const t_param_object *p, double x,
                                                 int32_t round) ZOL_NOEXCEPT;

/* Texts of the linear value x into text (PARAM_TEXT_SIZE bytes): with units, and as offered
   for editing. */
ZOL_INTERNAL void display_text(t_param_object *p, double x, char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL void edit_text(t_param_object *p, double x, char *text) ZOL_NOEXCEPT;
/* Text to value into *x. The text is read, never changed; text that means nothing gives 0
   (-1 for an Enum item that is not there). */
ZOL_INTERNAL void param_object_parse_text(t_param_object *p, double *x,
                                          const char *text) ZOL_NOEXCEPT;
/* Value texts, each first from the owner's own method of that name, called directly:
   "valuetostring" and "valuetoeditstring" (owner, double value, char *text, t_atom_long size)
   write the text; "stringtovalue" and "editstringtovalue" (owner, double *value, const char
   *text) read it. Else the record's own: the display text, the editing text, the parse by unit
   style, and a plain number through the inverse curve (rounded but for Float). The texts live
   in the record's buffer until its next conversion; without an owner "" and 0. With fresh set
   the display text is written into a new 256-byte block the caller frees (sysmem_freeptr)
   instead, null when none could be made. */
ZOL_INTERNAL const char *param_object_valuetostring(t_param_object *p, double value,
                                                    int32_t fresh) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *param_object_valuetoeditstring(t_param_object *p,
                                                        double value) ZOL_NOEXCEPT;
ZOL_INTERNAL double param_object_stringtovalue(t_param_object *p, const char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL double param_object_editstringtovalue(t_param_object *p,
                                                   const char *text) ZOL_NOEXCEPT;
/* MIDI note names: 60 is "C3"; "-" below 0, "+" above 127. text holds at least 8 bytes. */
ZOL_INTERNAL void param_note_name(t_atom_long n, char *text, size_t size) ZOL_NOEXCEPT;
/* A note name's number, -1 without a match. */
ZOL_INTERNAL t_atom_long note_number(const char *text) ZOL_NOEXCEPT;

/* Registration with the hub of the record's hub holder (the top patcher): the hub is made when
   absent, the long name falls back to the owner's scripting name or a unique name and is made
   unique in the name table ("name[N]"), a stale record of that name is taken over, and the
   record goes into the name and reverse tables. 0; -1 without a holder or for a record switched
   off before it registered; the missing hub or tables are posted and registration goes on. */
ZOL_INTERNAL t_zol_err param_object_loadfn(t_param_object *x) ZOL_NOEXCEPT;
/* Takes the record out of its hub's tables again; nothing when it is not in them. */
ZOL_INTERNAL void param_object_unkey(t_param_object *x) ZOL_NOEXCEPT;
/* The hub of the record's holder, found once (made with create) and kept; null when none. */
ZOL_INTERNAL t_object *param_object_gethub(t_param_object *x, int32_t create) ZOL_NOEXCEPT;
/* The value clamped to the range (Enum: 0 to count - 1), for Float and Int with more than one
   step snapped to the nearest step; other types unchanged. A NaN gives the low end. */
ZOL_INTERNAL double param_object_constrain(const t_param_object *x, double v) ZOL_NOEXCEPT;
/* The record's scheduler time. Any thread. */
ZOL_INTERNAL double param_object_currenttime(t_param_object *x) ZOL_NOEXCEPT;
/* Moves the automation and modulation ramps on to time; a ramp whose target time is still
   ahead waits. Delivers the automation value when a ramp moved or force is set. Any thread. */
ZOL_INTERNAL void param_object_advance(t_param_object *x, double time, int32_t force) ZOL_NOEXCEPT;
/* The hub's value path: sets the owner's value from a value in parameter units (already
   clamped and uncurved) inside the hub's own value-change context of the record. Any thread. */
ZOL_INTERNAL void param_object_deliver(t_param_object *x, double v) ZOL_NOEXCEPT;
/* Opens the hub's own value-change context of the record (closed with eventcontext_end): the
   owner's echo of a value the hub gives it starts no gesture at its host device. */
ZOL_INTERNAL void param_object_beginhubcontext(t_param_object *x) ZOL_NOEXCEPT;
/* Whether the hub's own value-change context of the record is open on this thread. */
ZOL_INTERNAL int32_t param_object_inhubcontext(t_param_object *x) ZOL_NOEXCEPT;
/* Parameter event contexts of the record: begun with a change kind (0 to 4, others 0) and
   notify bit; the innermost one's change kind (-1 without) and notify bit (1 without). */
ZOL_INTERNAL void param_object_begincontext(t_param_object *x, int32_t kind,
                                            int32_t notify) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t param_object_changekind(t_param_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t param_object_notifyflag(t_param_object *x) ZOL_NOEXCEPT;
/* Between a value and its linear position in the range, through the exponent. */
ZOL_INTERNAL double param_object_valuetolinear(const t_param_object *x, double v) ZOL_NOEXCEPT;
ZOL_INTERNAL double param_object_lineartovalue(const t_param_object *x, double v) ZOL_NOEXCEPT;
/* The owner's value changed inside the system to value (parameter units): the record's
   automation value follows and the host hears of it. Nothing during a restore. */
ZOL_INTERNAL void param_object_setautomationvalue(t_param_object *x, double value) ZOL_NOEXCEPT;
/* The device host of of, or of the hub when of is null: asked of a hub's holder, of a
   record's owner's patcher, or of any other object's patcher ("getplugdevice"), else of the
   running project; null when none. Not kept. */
ZOL_INTERNAL t_object *param_getplugdevice(t_object *hub, t_object *of) ZOL_NOEXCEPT;
/* Whether a class is one of the host application's device classes. */
ZOL_INTERNAL int32_t param_device_class_is_stage(t_class *c) ZOL_NOEXCEPT;
/* The device host of the record (param_getplugdevice), asked once and kept; null when none. */
ZOL_INTERNAL t_object *param_object_getdevice(t_param_object *x) ZOL_NOEXCEPT;
/* The host device's items of an automated parameter's box menu: it is sent
   "contextmenu_items" (automation index, int32_t *count, labels, shortcuts, ticks; tables of
   256) and at most room of its items are copied; answers how many (0 without a device). The
   choice of item index (from 0) goes back as "contextmenu_action" (automation index, item). */
ZOL_INTERNAL int32_t param_object_contextmenu_items(t_object *object, int32_t room,
                                                    t_symbol **labels, t_symbol **shortcuts,
                                                    char *ticks) ZOL_NOEXCEPT;
ZOL_INTERNAL void param_object_contextmenu_action(t_object *object, int32_t index) ZOL_NOEXCEPT;
/* The owner's value from a live (host) value, clipped to the range, for Float, Int and Enum
   records with an owner, registered; a value that is no number is refused. 0. */
ZOL_INTERNAL t_zol_err object_parameter_setliveval(t_param_object *x, double value) ZOL_NOEXCEPT;
/* The owner's value from an automation value, unless a change of kind 3 or 4 runs, for a live
   numeric record; the hub then hears of it unless the hub itself is setting the value. */
ZOL_INTERNAL void param_object_applyvalue(t_param_object *x, double value) ZOL_NOEXCEPT;
/* The atoms, each as param_stored_atom makes it, become the stored-value cache (under the
   record's lock); only while the value is one the record keeps (stored-only, Blob, or File
   outside the host application). */
ZOL_INTERNAL void param_object_cacheblob(t_param_object *x, int32_t ac, const t_atom *av) ZOL_NOEXCEPT;
/* The hub hears that the record's value changed: its clients are told the long name, it is
   marked dirty unless the parameter is hidden, and mapped parameters send their MIDI. */
ZOL_INTERNAL void param_hub_value_changed(t_object *hub, t_param_object *x) ZOL_NOEXCEPT;
/* The record's file path changed: its hub tells the host device. */
ZOL_INTERNAL void param_hub_fileref_changed(t_param_object *x) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END
