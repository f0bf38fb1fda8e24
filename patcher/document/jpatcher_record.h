// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher record, shared by the files of the patcher document only: life and attributes,
   walks, creation, box order, cords. Other code reads a patcher through calls and attributes.
   The body is zeroed kernel memory: only pointers, numbers, symbols and kernel containers;
   the box and cord indexes (C++ maps) sit behind a pointer made by the constructor. Main
   thread. */
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/internal_api.h"
#include "zol_atomarray.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_dictionary.h"
#include "zol_object.h"
#include "patcher/document/jpatcher_internal.h"

struct PatcherIndex;

typedef struct jpatcher_color {
    double red, green, blue, alpha;
} t_jpatcher_color;

/* The old text form's window font. */
typedef struct jpatcher_oldfont {
    t_symbol *name;
    int16_t number; /* -1: none */
    double size;
    int32_t spare;
} t_jpatcher_oldfont;

typedef struct jpatcher {
    t_object ob;
    t_hashtab *obex;             /* per-object storage: the class's obex offset points here */
    t_linklist *boxlist;         /* drawing order: first hindmost, last front-most */
    t_linklist *cordlist;        /* the cords; owned */
    t_linklist *viewlist;        /* views showing the patcher; not owned */
    int32_t viewcount;           /* entries of viewlist, asked without its lock; main thread */
    t_object *box;               /* the box holding this patcher, or null */
    int32_t loadgeneration;
    t_object *nextloadbang;      /* next patcher of the load-time queue; not owned */
    double rect[4];              /* x, y, width, height */
    t_symbol *title;
    t_symbol *name;              /* file name without extension */
    t_symbol *filename;          /* with extension */
    int32_t pathid;              /* the document's folder ("vol") */
    int32_t nextboxnumber;       /* from 1: the number of the next automatic box id */
    t_jpatcher_color locked_bgcolor;
    t_object *controller;
    t_object *redrawqelem;       /* of class "sysqelem"; null when that class is missing */
    t_hashtab *varnames;         /* scripting name -> box; references */
    t_object *idremap;
    t_object *nameremap;         /* scripting name asked -> name given, while pasting; not owned */
    t_linklist *newobjectlog;    /* boxes made since the log was opened; references */
    t_object *loadparent;        /* "#P" when made, until "pop" */
    t_object *loadparentbox;     /* "#B" when made, until "pop" */
    t_object *lastoldformatobject;
    t_jpatcher_oldfont *oldfontrecord; /* sysmem block; null when it could not be had */
    t_object *lastfastencord;
    int32_t scriptinghidden;     /* nonzero: boxes and 4-atom "connect" cords are made hidden */
    int32_t linecount;
    double creationoffset[2];    /* dx, dy added to each new box */
    t_linklist *visinvocations;
    char freeingboxes;           /* 1 while the free routine tears the boxes down */
    char locked;
    char noedit;
    char abstraction;
    char cansave;
    char bglocked;
    char compiledflag;
    char freed;                  /* 1 from the start of the free routine */
    t_object *assoc;             /* owner when no box holds the patcher; told "pclose" */
    double gridsize[2];
    double scale;
    double fontscale;
    double inlettargetwidth;
    double inletscaleratio;
    t_jpatcher_color locked_iocolor;
    t_jpatcher_color unlocked_iocolor;
    int32_t boxanimatetime;      /* ms */
    char presentation;
    char enablehscroll;
    char enablevscroll;
    char openinpresentation;
    char toolbarvisible;
    t_symbol *toolbarid;
    t_symbol *fontname;
    double fontsize;
    int32_t fontface;
    t_symbol *globalpatchername;
    t_symbol *patcherid;         /* "pat-%ld": key of the patcher-id table */
    t_object *collective;
    t_linklist *pvars;           /* name followers; references */
    t_symbol *defaultfocusbox;
    t_jpatcher_color editing_bgcolor;
    t_jpatcher_color default_plcolor;
    char editedabstraction;
    char dragging;
    char gridonopen;
    char gridsnaponopen;
    char importing;
    char oldformat;              /* 1 when made from the old text form */
    char traversemark;
    char save_frozen_text;
    double inletinset;
    t_jpatcher_color default_sigplcolor;
    t_jpatcher_color default_matrixplcolor;
    t_symbol *importedfilename;
    t_linklist *obtrusiveerrors;
    t_object *savingview;
    double openrect[4];
    t_linklist *boxlisteners;    /* references */
    int32_t fileversion;
    uint32_t markmask;           /* current bit of the nested box marks; 0 outside a scope */
    t_object *dspchain;
    t_object *dependencies;
    t_object *dependencylist;
    double zoomfactor;
    double devicewidth;
    double deviceheight;
    t_object *filewatcher;
    int64_t savedserialnumber;
    t_symbol *classnamespace;
    char showrootpatcherontab;
    t_linklist *tablist;
    t_object *tabholder;
    t_object *mixerqelem;
    char lockededit;
    char statusbarvisible;
    t_object *project;
    char projectowned;
    char showcpuusage;
    t_symbol *description;
    t_symbol *digest;
    t_symbol *tags;
    t_object *saver;
    int16_t freezepath;
    char ishelpfile;
    char constructing;           /* 1 during construction */
    char newviewdisabled;
    char workspacedisabled;
    t_object *snippetinfo;       /* dictionary */
    t_linklist *toolbarexclusions;
    t_linklist *toolbaradditions;
    char isolateaudio;
    char tallnewobj;
    t_symbol *subpatcher_template;
    char dragprobe;
    char objectsnaponopen;
    t_jpatcher_color default_multichannelplcolor;
    t_object *styleoverride;
    char helpsidebarclosed;
    char assistshowspatchername;
    t_symbol *boxidprefix;
    char enabletransparentbgwithtitlebar;
    t_object *lastnewcord;       /* the cord "jpatcher_connectboxes" made last */
    char movebatch;              /* 1 while a batch of box moves runs */
    uint32_t loadbangmark;       /* set by the patcher's first "loadbang" */
    PatcherIndex *index;         /* boxes by id, cords by key; made by the constructor */
    int32_t outlets_disabled;    /* read by sends on any thread: through atomic_ref */
    t_object *errorlistener;     /* told "errordismissed"; not owned */
    char popped;                 /* 1 once "pop" ran */
    int32_t markoverflow;        /* nested mark scopes refused for want of a bit */
    t_object *ownscheduler;      /* a top patcher's own scheduler ("#S"); owned */
    int32_t visviews;            /* visible views; the view layer counts them */
    char lefttoolbarpinned;
    char toptoolbarpinned;
    char righttoolbarpinned;
    char bottomtoolbarpinned;
    char toolbars_unpinned_last_save;
    char saveundostack;
    t_symbol *style;
    t_object *tingepairs;        /* (view, value) pairs between "startmoveboxes" and
                                    "endmoveboxes"; a linklist of atomarrays, owned */
    char imprint;                /* boxes write attributes at their defaults too */
    /* The style layer's colours of the patcher ("bgfillcolor" shares bgcolor, "darkcolor" and
       "lightcolor" share textcolor) and its text justification (0 left, 1 centre, 2 right). */
    t_jpatcher_color bgcolor;
    t_jpatcher_color color;
    t_jpatcher_color elementcolor;
    t_jpatcher_color selectioncolor;
    t_jpatcher_color accentcolor;
    t_jpatcher_color stripecolor;
    t_jpatcher_color textcolor;
    t_jpatcher_color textcolor_inverse;
    t_jpatcher_color clearcolor;
    char textjustification;
    int32_t showontab;           /* the sub-patcher tab's mode: 0 none, 1 parent, 2 top-level */
    char windowexec;             /* 1 while a visible first view runs an "exec" window command */
    char windowexecsaved;        /* second flag: kept across a window command, 1 during "exec" */
    char varnames_stored;        /* 1 once a name entered varnames: until then a box that goes
                                    has no name to take out */
    char freeended;              /* 1 once the free routine has returned: jpatcher_is keeps no
                                    answer for it from then on */
    t_atomarray *arguments;      /* what the patcher was opened with, or null; owned. Every box
                                    made reads it */
    uint64_t nodefaults_edition; /* the edition of the obex table last found without "defaults",
                                    or 0: every box made asks for an overridden prototype */
    t_object *defaultsstore;     /* the global defaults store it listens to, or null */
    char cordoutline;            /* cords drawn with an outline */
    double cordlinewidth;        /* px */
    double cordoutlinewidth;     /* px, the outline's stroke */
    double cordcontrast;         /* contrast amount of the outline's colour */
    double cordcurvature;        /* 0: straight cords */
} t_jpatcher;

ZOL_EXTERN_C_BEGIN

/* Message tables of the patcher class, one per file of the document. */
ZOL_INTERNAL void jpatcher_walk_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_filetype_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_project_addmethods(t_class *c) ZOL_NOEXCEPT;
/* Detaches the patcher from its project and frees the project when the patcher owns it; the
   free routine calls it. */
ZOL_INTERNAL void jpatcher_releaseproject(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_create_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_order_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_cords_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_write_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_oldformat_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_notify_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_loadbang_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_names_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_dependencies_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_dependencylist_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_transforms_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_smallmessages_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_find_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_connected_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_snapshots_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_boxmenu_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_prototypes_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_script_addmethods(t_class *c) ZOL_NOEXCEPT;
/* Listening to the defaults stores (the global one and the "defaults" entry), and what the
   patcher does with their notices: 1 when the notice was theirs (jpatcher_followdefaults.cpp). */
ZOL_INTERNAL void jpatcher_defaults_attach(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_defaults_detach(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_defaults_notify(t_object *patcher, t_symbol *s, t_object *sender,
                                              void *data) ZOL_NOEXCEPT;
/* Frees the arguments the patcher was opened with; the patcher's free routine calls it. */
ZOL_INTERNAL void jpatcher_freearguments(t_jpatcher *x) ZOL_NOEXCEPT;
/* Attribute stage then content stage of a patcher dictionary, after the default-setting step. */
ZOL_INTERNAL void jpatcher_restore(t_jpatcher *x, t_dictionary *d) ZOL_NOEXCEPT;
/* The indexes behind the record's index pointer. A box's id joins and leaves it with the box. */
ZOL_INTERNAL void jpatcher_index_new(t_jpatcher *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_index_free(t_jpatcher *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_index_storebox(t_jpatcher *x, t_symbol *id,
                                               t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_index_forgetbox(t_jpatcher *x, t_symbol *id,
                                           t_object *box) ZOL_NOEXCEPT;
/* Makes room for that many more boxes and cords at once, so a large restore does not grow the
   tables step by step; a table that cannot be had now still grows as items come. */
ZOL_INTERNAL void jpatcher_index_reserve(t_jpatcher *x, t_atom_long boxes,
                                         t_atom_long cords) ZOL_NOEXCEPT;
/* The box under an id, else null. */
ZOL_INTERNAL t_object *jpatcher_index_findbox(t_jpatcher *x, t_symbol *id) ZOL_NOEXCEPT;
/* The listed boxes whose background switch is on: a box joins when listed with it on or when
   it is turned on while listed (jpatcher_boxbackgroundchanged), and leaves when turned off or
   unlisted. Their number, or -1 when memory ran short once and they must be counted. */
ZOL_INTERNAL void jpatcher_index_setbackground(t_jpatcher *x, t_object *box,
                                               bool background) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jpatcher_index_backgroundcount(t_jpatcher *x) ZOL_NOEXCEPT;
/* jpatcher_remapid for a patcher's own record, which the caller holds: both ends of every
   cord restored are looked up through it. */
ZOL_INTERNAL t_symbol *jpatcher_remapid_of(t_jpatcher *x, t_symbol *id) ZOL_NOEXCEPT;
/* Starts bringing in the memory a look-up of the id will read; changes nothing. */
ZOL_INTERNAL void jpatcher_index_prefetchbox(t_jpatcher *x, t_symbol *id) ZOL_NOEXCEPT;
/* The cord index for the cord's own code, which holds its patcher's record and its ends, so
   neither is checked again: the cord under the ends, else null; jpatcher_addcord; the cord
   stored under its ends (-3 when another cord holds them) and dropped again (only when it is
   the one held). */
ZOL_INTERNAL t_object *jpatcher_index_findcord(t_jpatcher *x, t_object *box1, t_atom_long outlet,
                                               t_object *box2, t_atom_long inlet) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_index_addcord(t_jpatcher *x, t_object *cord, t_object *box1,
                                              t_atom_long outlet, t_object *box2,
                                              t_atom_long inlet) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_index_storecord(t_jpatcher *x, t_object *cord, t_object *box1,
                                                t_atom_long outlet, t_object *box2,
                                                t_atom_long inlet) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_index_dropcord(t_jpatcher *x, t_object *cord, t_object *box1,
                                          t_atom_long outlet, t_object *box2,
                                          t_atom_long inlet) ZOL_NOEXCEPT;
/* jpatcher_linenotify for a record known to be live (null: nothing). */
ZOL_INTERNAL void jpatcher_tellline(t_jpatcher *x, t_object *cord, t_symbol *kind) ZOL_NOEXCEPT;
/* Makes the boxes of a patcher dictionary whose class is known in the patcher's namespace, in
   the dictionary's order, then its cords ("lines"). */
ZOL_INTERNAL void jpatcher_readboxesandlines(t_object *patcher, t_dictionary *d) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The patcher this thread found live last and the count of patcher free routines ended then:
   it stays live while the count holds (jpatcher_is). */
struct JpatcherFound {
    t_object *patcher;
    uint64_t frees_ended;
};
ZOL_INTERNAL extern std::atomic<uint64_t> jpatcher_frees_ended;
ZOL_INTERNAL extern __attribute__((tls_model("initial-exec"))) thread_local constinit
    JpatcherFound jpatcher_found;

/* The record of a live patcher, or null. Inline: a box asks for its patcher some twenty times
   while it is made and freed, nearly always the one found last. */
inline t_jpatcher *jpatcher_record(t_object *x)
{
    if (x && x == jpatcher_found.patcher &&
        jpatcher_found.frees_ended == jpatcher_frees_ended.load(std::memory_order_acquire))
        return reinterpret_cast<t_jpatcher *>(x);
    return jpatcher_is(x) ? reinterpret_cast<t_jpatcher *>(x) : nullptr;
}

/* Calls step(object) for each element of list in order until it answers true; true when it
   stopped. One pass of the list's own iteration, so a walk costs time linear in the list, and
   removals made by a step wait until the walk is over. */
template <class Step>
void *jpatcher_list_step(void *object, void *step)
{
    return (*static_cast<Step *>(step))(static_cast<t_object *>(object))
               ? reinterpret_cast<void *>(1)
               : nullptr;
}

/* Frees a list of the patcher's own; while a walk of it is under way (a step freed the
   patcher), the list is kept until the walk is over, and the walk's end frees it. */
void jpatcher_list_free(t_linklist *list) noexcept;
/* At the end of a walk of list: frees it when it was given up during the walk. */
void jpatcher_list_walked(t_linklist *list) noexcept;

template <class Step>
bool jpatcher_list_each(t_linklist *list, Step step)
{
    if (!list) return false;
    typedef void *(*t_plain)(void *, void *);
    t_plain plain = jpatcher_list_step<Step>;
    const bool stopped = linklist_funall_break(list, reinterpret_cast<method>(plain), &step) == 1;
    jpatcher_list_walked(list);
    return stopped;
}

/* The cords with box at either end, newest first (the cord list's order), into out. */
void jpatcher_index_cordsof(t_jpatcher *x, t_object *box, std::vector<t_object *> &out);
/* The alignment index: the boxes whose edge or centre of the mode (1 to 6, as the alignment
   search counts them) lies within tolerance of value, in the patching or presentation
   rectangle; false when it cannot be had (no memory), and the caller walks the boxes. Made
   from the listed boxes by the first search, it then follows every box listed or unlisted and
   every rectangle stored (jbox_applyrect) through jpatcher_index_alignboxchanged. */
bool jpatcher_index_alignfind(t_jpatcher *x, bool presentation, int32_t mode, double value,
                              double tolerance, std::vector<t_object *> &out) noexcept;
enum { JPATCHER_ALIGN_GONE = 0, JPATCHER_ALIGN_LISTED = 1, JPATCHER_ALIGN_MOVED = 2 };
void jpatcher_index_alignboxchanged(t_jpatcher *x, t_object *box, int32_t change) noexcept;
/* Starts bringing in what freeing these live cords one after the other will read, so that in
   a large patcher their waits on memory overlap instead of coming one by one. */
void jpatcher_index_prefetchfree(t_jpatcher *x, const std::vector<t_object *> &cords) noexcept;
/* Boxes are mostly freed in list order (a selection cut, a patcher emptied one box at a time):
   while one goes, the boxes that follow it in the list, ahead[0] next, are asked for, each a
   step further along what its free will read the nearer it is, so that in a large patcher
   fewer of those reads wait on memory. At most jpatcher_free_ahead boxes; only while each box
   freed is the one that followed the box freed before it (box is the one going now); changes
   nothing. */
constexpr int32_t jpatcher_free_ahead = 4;
void jpatcher_index_prefetchahead(t_jpatcher *x, const t_object *box, t_object *const *ahead,
                                  int32_t count) noexcept;
/* The cord list was replaced from outside: cords are found by walking it from then on. */
void jpatcher_index_cordlistswapped(t_jpatcher *x) noexcept;

/* Calls step(entry) for each element of the atom array under key of d that is a dictionary,
   in order, until it answers true. Other elements, and a key that holds no atom array, are
   passed over: documents from outside may hold anything there. */
template <class Step>
void jpatcher_each_dictionary(t_dictionary *d, const char *key, Step step)
{
    t_object *array = nullptr;
    if (!d || dictionary_getatomarray(d, gensym(key), &array) != ZOL_ERR_NONE || !array) return;
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    if (atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms) !=
        ZOL_ERR_NONE)
        return;
    for (t_atom_long i = 0; i < count; ++i) {
        if (atom_gettype(&atoms[i]) != atomtype_obj) continue;
        auto *entry = static_cast<t_object *>(atom_getobj(&atoms[i]));
        if (!entry || !object_classname_compare(entry, gensym("dictionary"))) continue;
        if (step(reinterpret_cast<t_dictionary *>(entry))) return;
    }
}
