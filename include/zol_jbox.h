// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes: the record that starts every box object (ours and the modules'), the creation flags,
   the four life-cycle calls a box class makes (jbox_initclass once per class; jbox_new early in
   the constructor, jbox_ready last; jbox_free in the destructor), redraw requests, and a box's
   inlets and outlets. Main thread unless a call says otherwise. */
#pragma once

#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Every box starts with this record; a module's box class puts its own fields right after it.
   Exported layout: fields only grow at the end. Switches are one byte, 0 or 1. */
typedef struct jbox {
    t_object b_ob;
    struct hashtab *b_obex;         /* per-object table; the class's obex offset points here */
    t_object *b_patcher;            /* the patcher the box is in; not owned */
    double b_patching_rect[4];      /* x, y, width, height */
    double b_presentation_rect[4];
    t_symbol *b_varname;            /* scripting name; the empty symbol when none */
    t_symbol *b_id;                 /* unique within the patcher */
    t_object *b_firstin;            /* the held object; null means the box itself */
    t_object *b_textfield;          /* owned; null until first asked: call jbox_get_textfield */
    t_symbol *b_fontname;
    double b_fontsize;              /* points */
    char *b_hint;                   /* sysmem text; owned; null when none */
    double b_color[4];              /* red, green, blue, alpha */
    struct atombuf *b_binbuf;       /* the text atoms; owned; null without the text-atoms flag */
    uint32_t b_temp;                /* mark bits of the patcher's own operations */
    char b_redraw;                  /* 0 nothing pending, 1 contents, 2 the whole box */
    char b_hidden;
    char b_canhilite;
    char b_background;
    char b_ignoreclick;
    char b_placeholder;             /* stands for an object that was not made */
    char b_drawfirstin;             /* inlet 0 is the held object itself */
    char b_border;                  /* draws a border */
    char b_growy;
    char b_growboth;                /* text measurement never constrains the rectangle */
    char b_nogrow;
    char b_drawinlast;
    char b_paintoverchildren;
    char b_mousedragdelta;
    char b_presentation;
    char b_drawiolocked;            /* lets drawn in a locked view too */
    char b_hilitedragging;          /* 1 while a drag hovers over the box */
    char b_drawbackground;
    char b_fontface;                /* 0 regular, 1 bold, 2 italic, 3 bold italic */
    char *b_annotation;             /* sysmem text; owned; null when none */
    char b_opaque;
    char b_useimagebuffer;
    char b_ownhelp;                 /* help name from the box's own class */
    char b_editactive;
    t_symbol *b_prototypename;
    char b_madeasnewobj;            /* made from a "newobj" dictionary: object-box text mode */
    char b_state;                   /* ZOL_JBOX_STATE_ bits */
    char b_textjustification;       /* 0 left, 1 center, 2 right */
    t_object *b_dropview;           /* the view a drop onto the box runs in; not owned */
} t_jbox;

/* Creation flags: one layout read by jbox_initclass (which attributes and methods the class
   gets) and by jbox_new (how an instance starts); each call reads its own bits. */
#define ZOL_JBOX_DRAWFIRSTIN 0x1u         /* new: inlet 0 is the held object */
#define ZOL_JBOX_NODRAWBOX 0x2u           /* new: no border */
#define ZOL_JBOX_DRAWINLAST 0x4u          /* new */
#define ZOL_JBOX_NOGROW 0x10u             /* new */
#define ZOL_JBOX_GROWY 0x20u              /* new */
#define ZOL_JBOX_GROWBOTH 0x40u           /* new */
#define ZOL_JBOX_IGNORELOCKCLICK 0x80u    /* new: ignoreclick 1; class: hidden "ignoreclick" */
#define ZOL_JBOX_HILITE 0x100u            /* new: canhilite 1 */
#define ZOL_JBOX_BACKGROUND 0x200u        /* new */
#define ZOL_JBOX_TEXTFIELD 0x800u         /* new: a text field; class: text methods, font */
#define ZOL_JBOX_MOUSEDRAGDELTA 0x1000u   /* new */
#define ZOL_JBOX_COLOR 0x2000u            /* class: attribute "color" */
#define ZOL_JBOX_BINBUF 0x4000u           /* new: empty text atoms */
#define ZOL_JBOX_DRAWIOLOCKED 0x8000u     /* new */
#define ZOL_JBOX_DRAWBACKGROUND 0x10000u  /* new */
#define ZOL_JBOX_NOINSPECTFIRSTIN 0x20000u /* new: help name from the box's own class */
#define ZOL_JBOX_FONTATTR 0x40000u        /* class: font attributes without text methods */
#define ZOL_JBOX_FIXWIDTH 0x80000u        /* class: "bfixwidth" */
#define ZOL_JBOX_TEXTJUSTIFICATIONATTR 0x200000u /* class: attribute "textjustification" */
#define ZOL_JBOX_COLORMETHOD 0x400000u    /* class: method "color" */
#define ZOL_JBOX_PATCHERVIEW 0x800000u    /* class: methods of boxes showing a patcher view */
#define ZOL_JBOX_MULTITOUCH 0x4000000u    /* class: pointer messages in their "mt_" form */

/* Bits of b_state. */
#define ZOL_JBOX_STATE_READY 0x1        /* set by jbox_ready, never cleared */
#define ZOL_JBOX_STATE_DEFERLAYOUT 0x2  /* no visible view yet: text layout waits */
#define ZOL_JBOX_STATE_VALIDATING 0x4   /* inside jbox_validaterects */
#define ZOL_JBOX_STATE_FIELDWANTED 0x8  /* a text field is made on the first ask for it */
#define ZOL_JBOX_STATE_OBJECTBOXFIELD 0x10 /* that field gets an object box's set-up */
#define ZOL_JBOX_STATE_TEXTCOLOROWN 0x20 /* "textcolor" was set on the box: no longer the style's */

/* Hit-test parts. */
#define ZOL_JBOX_PART_NOTHING 0
#define ZOL_JBOX_PART_OBJECT 1
#define ZOL_JBOX_PART_INLET 2
#define ZOL_JBOX_PART_OUTLET 3
#define ZOL_JBOX_PART_BOX 7


/* 1 when x is an object box (class "newobj"), else 0; 0 for null. */
ZOL_API int32_t isnewex(t_object *x) ZOL_NOEXCEPT;
/* 1 when x is of class "bpatcher", or of class "jpatcher" (a patcher); 0 for null. */
ZOL_API int32_t isbpatcher(t_object *x) ZOL_NOEXCEPT;
ZOL_API int32_t ispatcher(t_object *x) ZOL_NOEXCEPT;
/* -1 when the object box's object understands message (its "understands" answer is nonzero;
   a text answer that is not a number posts the warning "<text>: bad number"), else 0. */
ZOL_API int16_t newex_knows(t_object *box, t_symbol *message) ZOL_NOEXCEPT;
/* The object the box holds, or the box itself when it holds none. */
ZOL_API t_object *jbox_get_object(t_object *box) ZOL_NOEXCEPT;
/* The box's scripting name (its "varname" attribute), or null when it has none. */
ZOL_API t_symbol *jbox_get_varname(t_object *box) ZOL_NOEXCEPT;
/* The box's id (its "id" attribute, unique within its patcher), or null for no box. */
ZOL_API t_symbol *jbox_get_id(t_object *box) ZOL_NOEXCEPT;
/* The patcher the box is in, or null. */
ZOL_API t_object *jbox_get_patcher(t_object *box) ZOL_NOEXCEPT;
/* The box's path: the ids of the enclosing boxes, outermost first, then its own, joined by
   "::"; a level indexed by its owner ("getindex" above 0) reads "id.n". The empty symbol for
   a null box or one without an id. */
ZOL_API t_symbol *jbox_get_boxpath(t_object *box) ZOL_NOEXCEPT;
/* Main thread. The box asks its patcher's views to give it the keyboard focus; without a
   patcher it warns "method grabfocus called on invalid object". */
ZOL_API void jbox_grabfocus(t_jbox *b) ZOL_NOEXCEPT;
/* The views hide or show the caption they draw over the box; nothing without a patcher. */
ZOL_API void jbox_hide_caption(t_jbox *b) ZOL_NOEXCEPT;
ZOL_API void jbox_show_caption(t_jbox *b) ZOL_NOEXCEPT;
/* The names the view's help command uses for the box. kind "box": the held object's (or the
   box's) "helpname" answer, else the box's "description", and its "helpdisplayname" answer as
   the display name; a patcher gives its "helpname" only. Any other kind: the first word of the
   box's text, else the held object's class name. *displayname is the empty symbol when there is
   none; both are the empty symbol for a null box. */
ZOL_API void jbox_gethelpnames(t_object *box, t_symbol *kind, t_symbol **name,
                               t_symbol **displayname) ZOL_NOEXCEPT;
/* 1 when x is a live box made by the box code (its record starts with t_jbox), else 0. */
ZOL_API int32_t jbox_is(t_object *x) ZOL_NOEXCEPT;
/* 1 when box is a bpatcher box (an object box typed as one included), else 0. */
ZOL_API int32_t jbox_is_bpatcher(t_object *box) ZOL_NOEXCEPT;
/* Makes the control for message or attribute name of box, 30 above it, cord from its outlet 0
   to the box's inlet 0, as one undo step: a "button" for "bang", a "number" for "int", a
   "flonum" for "float", an "attrui" for an attribute, else a "message" box holding the name and
   placeholders, which then opens in view for typing with the placeholders selected. view may be
   null (the view calls then warn). */
ZOL_API void jbox_createcontrolbox(t_object *box, t_object *view, t_symbol *name) ZOL_NOEXCEPT;

/* Gives a box class the common box attributes and methods chosen by flags, sets its box-class
   flag and its obex offset. Once per class, before the class's own attributes. */
ZOL_API void jbox_initclass(t_class *c, int32_t flags) ZOL_NOEXCEPT;
/* Starts the record of a freshly allocated box. For a class made from a dictionary argv[0] is
   the creation dictionary (its "#P" is the patcher); otherwise argv[0] is the patcher and
   argv[1], when given, the dictionary. 0; -1 when there is no patcher (the box is then in no
   list, table or count, and jbox_ready and jbox_free on it do nothing). */
ZOL_API t_zol_err jbox_new(t_jbox *b, int32_t flags, int32_t argc, t_atom *argv) ZOL_NOEXCEPT;
/* Adds the class's legacy defaults (its "legacydefaults" table) missing from a creation
   dictionary, while a file without "modernui" loads and d holds a legacy attribute, or flags
   bit 0 forces it. Called after jbox_new and before the dictionary's attributes are applied. */
ZOL_API void jbox_processlegacydefaults(t_jbox *b, struct dictionary *d,
                                        int32_t flags) ZOL_NOEXCEPT;
/* Ends construction: takes the lets from the held object, validates the rectangles and tells
   the patcher "newobject". */
ZOL_API void jbox_ready(t_jbox *b) ZOL_NOEXCEPT;
/* 1 when the attribute name of x (a box, or an attribute object for the attributes of an
   attribute) may be left out of a saved entry: taken from x's style and not set on x itself,
   equal to its stored default ("defaultname"), or equal to its "default"; 0 otherwise, and for
   an attribute x lacks. */
ZOL_API int32_t jbox_isdefaultattribute(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* The attribute's "label" and "enumvals" of class c through the interface translations, and
   its "category" too once a translation was chosen; a class calls it for each attribute it
   labels after jbox_initclass (which does it for its own), and so does any class that labels
   attributes the inspector shows. Main thread, while the class is built. */
ZOL_API void jbox_translatelook(t_class *c, t_symbol *name) ZOL_NOEXCEPT;
/* Undoes jbox_new; once, in the box class's destructor. */
ZOL_API void jbox_free(t_jbox *b) ZOL_NOEXCEPT;
/* The "notify" method of every box class: handles only what the box itself sent. 0. */
ZOL_API t_zol_err jbox_notify(t_jbox *b, t_symbol *s, t_symbol *msg, void *sender,
                              void *data) ZOL_NOEXCEPT;
/* Re-applies both rectangles through the size constraints. */
ZOL_API void jbox_validaterects(t_jbox *b) ZOL_NOEXCEPT;
/* Requests a repaint of the whole box or of its contents; any thread. */
ZOL_API void jbox_redraw(t_jbox *b) ZOL_NOEXCEPT;
ZOL_API void jbox_redrawcontents(t_jbox *b) ZOL_NOEXCEPT;
/* Replaces the box's own copy of its hint text with a copy of text: 0; -1 for a null box or
   text (the old copy kept), -4 when no copy can be had. */
ZOL_API t_zol_err jbox_set_hintstring(t_object *box, const char *text) ZOL_NOEXCEPT;
/* Renders the text atoms into the text field; nothing for a box without text atoms. The _safe
   form with lock nonzero reads the atoms inside the global critical region, the _lockmutex form
   while holding mutex: objects may change them on the scheduler thread. */
ZOL_API void jbox_updatetextfield(t_jbox *b) ZOL_NOEXCEPT;
ZOL_API void jbox_updatetextfield_safe(t_jbox *b, int32_t lock) ZOL_NOEXCEPT;
ZOL_API void jbox_updatetextfield_lockmutex(t_jbox *b, void *mutex) ZOL_NOEXCEPT;
/* The bracket around a change of a text box's font or style that keeps the box fitted to its
   text: _save measures a ready box that answers "measuretext" (lines and text-to-width ratio
   of its patching rectangle, and of its presentation one in presentation) and keeps that in
   its obex under "boxtextmeasurements" (a bracket already open keeps its own); _restore refits
   the rectangles through "fontfixwidth" and drops the record. Nothing for other boxes or
   without a record. Main thread. */
ZOL_API void jbox_textmeasure_save(t_jbox *b) ZOL_NOEXCEPT;
ZOL_API void jbox_textmeasure_restore(t_jbox *b) ZOL_NOEXCEPT;
/* The assistance text of inlet (kind 1) or outlet (kind 2) index of box, asked of object (the
   held object; null asks none), written into text (ZOL_ASSIST_SIZE bytes). An object with
   "assist" writes its own text, behind the box's description prefix unless it is a patcher
   whose "assistshowspatchername" is off and the text is not empty; any other gets a default
   naming the let. *cold (may be null) is set for an inlet the object's "inletinfo" calls cold;
   without "assist" every let is hot. 0; -2 for a null or non-box box, a null text, a negative
   index or another kind (text then empty when given). Main thread. */
ZOL_API t_zol_err jbox_assist(t_object *box, int32_t kind, int32_t index, char *text, char *cold,
                              t_object *object) ZOL_NOEXCEPT;
/* Inlet n (with drawfirstin, inlet 0 is the held object) or outlet n; null past the end. */
ZOL_API void *jbox_getinlet(t_jbox *b, int32_t n) ZOL_NOEXCEPT;
ZOL_API void *jbox_getoutlet(t_jbox *b, int32_t n) ZOL_NOEXCEPT;

/* Box drawing layers: cached pictures of part of a box's drawing, one per box, view and name,
   kept by the box's component in that view. Start gives a context to draw into (box units,
   origin at the layer's top-left) only when the picture must be redrawn; end closes it; paint
   copies the picture to (x, y) of the context the view is painting with. A width or height of
   0 takes the box's own. Invalidate and remove with a null view act in every view of the box's
   patcher, a null name (invalidate only) on every layer; they answer the last view's answer
   (0, or -1 without a component or layer there), null when no view is known. End and paint
   answer 0, or -1 when nothing could be done. Main thread. */
ZOL_API struct jgraphics *jbox_start_layer(t_object *box, t_object *view, t_symbol *name,
                                          double width, double height) ZOL_NOEXCEPT;
ZOL_API t_zol_err jbox_end_layer(t_object *box, t_object *view, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err jbox_paint_layer(t_object *box, t_object *view, t_symbol *name, double x,
                                   double y) ZOL_NOEXCEPT;
ZOL_API void *jbox_invalidate_layer(t_object *box, t_object *view, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API void *jbox_remove_layer(t_object *box, t_object *view, t_symbol *name) ZOL_NOEXCEPT;

/* What a multitouch class's "mt_" pointer methods receive, by address, after the view. */
#define ZOL_POINTER_MOUSE 1
#define ZOL_POINTER_TOUCH 2
#define ZOL_POINTER_PEN 3
typedef struct pointerinfo {
    int32_t type;        /* ZOL_POINTER_ */
    int64_t index;       /* the pointer source's index */
    double x, y;         /* box coordinates */
    int32_t modifiers;   /* as given to box mouse methods */
    double pressure, orientation, rotation, tiltx, tilty;
} t_pointerinfo;

ZOL_EXTERN_C_END
