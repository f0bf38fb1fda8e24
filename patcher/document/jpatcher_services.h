// SPDX-License-Identifier: GPL-3.0-or-later
/* What the layers above the patcher document ask of it: whether an object is a patcher, its
   list of views and of boxes, the patcher that holds the parameter hub, and the hooks the
   parameter layer hands down at start-up. Main thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Nonzero when patcher is a live object of class "jpatcher". */
ZOL_INTERNAL int32_t jpatcher_is(t_object *x) ZOL_NOEXCEPT;
/* Views: objects told "boxnotify", "linenotify" and "patchernotify"; not owned. */
ZOL_INTERNAL t_zol_err jpatcher_addview(t_object *patcher, t_object *view) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_removeview(t_object *patcher, t_object *view) ZOL_NOEXCEPT;
/* Tells patcher's views "linechanged" for every cord: a look the cords take from the patcher
   changed. */
ZOL_INTERNAL void jpatcher_cordslookchanged(t_object *patcher) ZOL_NOEXCEPT;
/* The view after view in patcher's list of views, or null. */
ZOL_INTERNAL t_object *jpatcher_nextview(t_object *patcher, t_object *view) ZOL_NOEXCEPT;
/* Adds delta to the count of patcher's visible views (a view shows: 1, hides: -1) and answers
   the new count; 0 for anything but a patcher. Atomic: redraw requests read it on any thread. */
ZOL_INTERNAL int32_t jpatcher_changevisviews(t_object *patcher, int32_t delta) ZOL_NOEXCEPT;
/* The objects told when the mouse enters or leaves a box of patcher; null when none listen. */
ZOL_INTERNAL t_linklist *jpatcher_boxlisteners(t_object *patcher) ZOL_NOEXCEPT;
/* The box, cord or patcher a reference dictionary names; any other object as given. */
ZOL_INTERNAL t_object *jpatcher_reference_fromdictionary(t_object *patcher,
                                                         t_object *thing) ZOL_NOEXCEPT;
/* Whether patcher's top patcher is being loaded: a loading context naming a patcher of the same
   top patcher is open on this thread. */
ZOL_INTERNAL int32_t jpatcher_isloading(t_object *patcher) ZOL_NOEXCEPT;
/* The name of the edit transaction open in patcher's edit controller; null when none is. */
ZOL_INTERNAL const char *jpatcher_transactionname(t_object *patcher) ZOL_NOEXCEPT;
/* The object forwarding a message to its patcher on this thread (a patcher-control object),
   whose first outlet carries the replies of windows and views; null when none is. */
ZOL_INTERNAL t_object *jpatcher_getforwarder(void) ZOL_NOEXCEPT;

/* The patcher that holds the parameter hub for patcher: the outermost one above it, or, inside
   a device (a "##plugdevice##" entry), the outermost patcher sharing that device. */
ZOL_INTERNAL t_object *jpatcher_get_hubholder(t_object *patcher) ZOL_NOEXCEPT;
/* What the parameter layer hands down at start-up: the hub of patcher's holder and the
   patcher's own snapshot list, each made when absent and create is set; null otherwise; and
   the object prototypes. */
typedef t_object *(*t_jpatcher_paramobject_fn)(t_object *patcher, int32_t create);
typedef struct jpatcher_paramhooks {
    t_jpatcher_paramobject_fn hub;
    t_jpatcher_paramobject_fn snapshotlist;
    /* Registers a class attribute's default under a named theme colour. */
    t_zol_err (*register_default)(t_class *c, t_symbol *attribute, t_symbol *colorname,
                                  int32_t flags);
    /* A class's prototype by name read as a dictionary (0 and a new *out, else -1), and the
       file and folder that hold it (1 when there is one, else 0). */
    t_zol_err (*proto_read)(t_symbol *classname, t_symbol *name, t_dictionary **out);
    int32_t (*proto_file)(t_symbol *classname, t_symbol *name, t_symbol **file,
                          int16_t *folder);
    /* Parameter mapping's learn switch. */
    t_zol_err (*map_setlearn)(t_object *patcher, t_symbol *type, int32_t flag);
    /* Parameter mapping's do steps for the edit controller: op 0 adds the mapping a full
       mapping dictionary a describes, 1 removes it, 2 changes the mapping a names into b, 3
       replaces every mapping by the "parameter_map" entry of a, keeping those of parameters
       that exist. save appends the top patcher's "parameter_map" entry to d (-1 when it has no
       mappings); load reads a document's entry, keeping every mapping. midiin takes a MIDI
       message of an input port that takes part in mapping (any thread). */
    t_zol_err (*map_step)(t_object *patcher, int32_t op, t_dictionary *a, t_dictionary *b);
    t_zol_err (*map_save)(t_object *top, t_dictionary *d);
    t_zol_err (*map_load)(t_object *top, t_dictionary *d);
    int32_t (*map_midiin)(int32_t kind, int32_t data1, int32_t data2, int32_t channel,
                          void *port, int32_t portnumber);
    /* Whether the parameter of a box has a mapping of type; its undoable removal (0, -1, or
       255 when it has none). */
    int32_t (*map_hasbox)(t_object *patcher, t_symbol *type, t_object *box);
    t_zol_err (*map_removebox)(t_object *patcher, t_symbol *type, t_object *box);
    /* The parameter's own items of a box's locked context menu, for object with an enabled
       parameter: at most room labels (a shortcut text or null, a tick byte each) written from
       the start of the tables; answers how many. Then the choice of item index (from 0). */
    int32_t (*contextmenu_items)(t_object *object, int32_t room, t_symbol **labels,
                                 t_symbol **shortcuts, char *ticks);
    void (*contextmenu_action)(t_object *object, int32_t index);
    /* A named parameter colour into *color: 0, or -1 when there is no colour of that name. */
    t_zol_err (*color_get)(t_object *object, t_symbol *name, t_jrgba *color);
    /* A new snapshot list for object (the caller keeps it): its snapshots go by attribute name
       attrname, come from class classname, are of the count kinds named, and belong to owner;
       flags 0. */
    t_object *(*snapshotlist_setup)(t_object *object, t_symbol *attrname, t_symbol *classname,
                                    int32_t count, t_symbol **names, t_object *owner,
                                    int32_t flags);
    /* What the mapping overlay asks of a box: its mappable parameter record and that record's
       long name (null when none), and whether it may be mapped (with include_unenabled, also
       while its parameter mode is off). Then whether the named parameter has a mapping of
       type, and the learn target of the mapping being learnt (null name: none). */
    t_object *(*box_paramobject)(t_object *context, t_object *box);
    t_symbol *(*box_longname)(t_object *context, t_object *box);
    int32_t (*box_ismappable)(t_object *context, t_object *box, int32_t include_unenabled);
    int32_t (*map_hasmapping)(t_object *patcher, t_symbol *type, t_symbol *name);
    t_zol_err (*map_setlearntarget)(t_object *patcher, t_symbol *type, t_symbol *name);
} t_jpatcher_paramhooks;
ZOL_INTERNAL void jpatcher_setparamhooks(const t_jpatcher_paramhooks *hooks) ZOL_NOEXCEPT;
/* Makes patcher's snapshot list through the hook and keeps it in its table under
   "jpatcher_snaphotlist", freed with the patcher; a list already there stays. Answers the list,
   null without the hook or memory. */
ZOL_INTERNAL t_object *jpatcher_makesnapshotlist(t_object *patcher) ZOL_NOEXCEPT;
/* The hooks as set (each entry null while the layer gave none). */
ZOL_INTERNAL const t_jpatcher_paramhooks *jpatcher_getparamhooks(void) ZOL_NOEXCEPT;

/* Every box as an object atom, box-list order, in a new sysmem block (null and 0 when none);
   0, or -1 without outputs or patcher. */
ZOL_INTERNAL t_zol_err jpatcher_getboxarray(t_object *patcher, t_atom_long *ac,
                                            t_atom **av) ZOL_NOEXCEPT;
/* The open top-level document of file filename in folder path (any folder when path is 0),
   or null. */
ZOL_INTERNAL t_object *jpatcher_findopen_byfilename(const char *filename,
                                                    int16_t path) ZOL_NOEXCEPT;
/* The patcher registered under a "pat-%ld" id, or null. */
ZOL_INTERNAL t_object *jpatcher_findbypatcherid(t_symbol *id) ZOL_NOEXCEPT;
/* The patcher's "find" (text, flags, then out count and sysmem atoms of the matching boxes' ids
   in the patcher itself, out count and sysmem atoms of the nested patchers with matches, as
   pairs of patcher id and match count; the caller frees both blocks) answers 0, or -1 when an
   argument is missing. The flags word chooses what is compared: */
#define JPATCHER_FIND_CLASSNAME 0x1     /* the class name of the box's object */
#define JPATCHER_FIND_TEXT 0x2          /* the box text */
#define JPATCHER_FIND_VARNAME 0x4       /* the scripting name */
#define JPATCHER_FIND_MATCHCASE 0x10000 /* else letters A to Z match either case */
#define JPATCHER_FIND_WHOLE 0x20000     /* the whole text must be equal, else contain the text */
/* The name of a found patcher by its box into text of size bytes: "abstraction <file>", or
   "subpatcher " and the box text after its first word, for an object box; "<class> <file>" for
   any other box; empty outside a box. */
ZOL_INTERNAL void jpatcher_describe(t_object *patcher, char *text, size_t size) ZOL_NOEXCEPT;
/* One step of a walk of a patcher's cords looking for the cord under a point: the cord is
   asked "hittest" with the square of side 5 around the point; a part number that is not
   negative is stored and ends the walk (answer 1). A text answer that reads as no number is
   posted as "<text>: bad number". */
typedef struct _jpatcher_cordsearch {
    double x, y;      /* the point, patcher coordinates */
    t_atom_long part; /* out: the part of the cord found */
    t_object *cord;   /* out: the cord found, or null */
} t_jpatcher_cordsearch;
ZOL_INTERNAL int32_t jpatcher_cord_hittest(t_jpatcher_cordsearch *search,
                                           t_object *cord) ZOL_NOEXCEPT;
/* Sorts object atoms of cords in place by the smaller x of their start and end points. */
ZOL_INTERNAL void jpatcher_sort_cords_by_x(t_atom_long count, t_atom *cords) ZOL_NOEXCEPT;
/* One step of a search for a patcher by file name: answers 1 and stores object when it is a
   patcher whose "filename" is *name's symbol. */
typedef struct _jpatcher_filenamesearch {
    t_symbol *filename; /* searched for */
    t_object *found;    /* out */
} t_jpatcher_filenamesearch;
ZOL_INTERNAL int32_t jpatcher_match_filename(t_jpatcher_filenamesearch *search,
                                             t_object *object) ZOL_NOEXCEPT;
/* The default value of object's attribute as four numbers x, y, width, height into rect; rect
   is left alone when there is no such default. */
ZOL_INTERNAL void jpatcher_getdefaultrect(t_object *object, t_symbol *attribute,
                                          t_rect *rect) ZOL_NOEXCEPT;
/* Turns mapping learn on for type, or off with the empty symbol; -1 without the layer. */
ZOL_INTERNAL t_zol_err parameter_map_setlearn(t_object *patcher, t_symbol *type,
                                              int32_t flag) ZOL_NOEXCEPT;
/* The mapping of type of a box's parameter: whether there is one (0 without the layer), and
   its undoable removal (-1 without the layer, 255 when there is none). */
ZOL_INTERNAL int32_t jpatcher_mapping_hasbox(t_object *patcher, t_symbol *type,
                                             t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_mapping_removebox(t_object *patcher, t_symbol *type,
                                                  t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* A new view of patcher ("patcherview" of "nobox"): with an owner it lives in that object, else
   in a window of its own; windowclass, when given, names the window class instead (the empty
   symbol: no window). Null when the view class is missing. */
inline t_object *jpatcher_newview(t_object *patcher, t_object *owner,
                                  t_symbol *windowclass = nullptr)
{
    t_atom args[2];
    atom_setobj(&args[0], patcher);
    int32_t ac = 1;
    if (windowclass) atom_setsym(&args[ac++], windowclass);
    else if (owner) atom_setobj(&args[ac++], owner);
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("patcherview"), ac, args));
}
