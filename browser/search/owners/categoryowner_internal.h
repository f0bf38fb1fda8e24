// SPDX-License-Identifier: GPL-3.0-or-later
/* The category browser's model and its category owners. A client sends the model "query"
   dictionaries {category, classnamespace, text, extra}; 10 ms later the model asks the owner of
   that category and class namespace for its statement, runs it on the file database, passes
   every row through the owner's "filter" and tells its clients "results" with
   {results: [{filename, kind, displayname, metadata}]}. Owners are hidden objects ("nobox"),
   one per owner key and class namespace, kept for the process; they answer the messages below
   through object_method with these arguments. Their statements carry every outside text (search
   text, package and tag names) as "?" values, never in the statement text. Main thread. */
#pragma once

#include <stdint.h>

#include <new>
#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_object.h"

/* Owner messages (code only unless said) and their arguments:
   "query"       (t_symbol *text, t_dictionary *extra, const char **sql, t_ownervalues *values)
   "results"     (t_atom_long *count, t_atom_long *fields)
   "nthresult"   (t_atom_long i, char **row)
   "filter"      (t_atom_long i, t_atom_long fields, char **row, t_dictionary *extra,
                  const char **display, char *skip, t_dictionary **metadata, t_symbol **kind)
                 the metadata stays the owner's: the result holds a copy
   "basequery"   (t_atom_long n, const char **sql, t_ownervalues *values)
   "baseresult"  (t_atom_long n, void *, void *, char **row)
   "finalize"    ()
   "filtertab"   (t_dictionary **tabs)
   "submenucount"(t_atom_long tab, t_atom_long *count)
   "ouc_dictionary" (t_atom_long tab, t_atom_long sub, t_dictionary **extra)
   "makedetails" (t_dictionary *result, const char **text, char *flag)
   "createpreviewcomponent" (t_object *browser, void **component)
   "option_layout" (t_object *client, t_object *patcher, void *, t_rect *rect)
   "notify", "close", and the typed "help" and "ref".
   Texts an owner answers stay its own (each instance's) until its next call of that message. */
typedef std::vector<std::string> t_ownervalues;

/* The longest row the model hands an owner. */
#define CATEGORYOWNER_FIELDS_MAX 100

typedef t_object *(*t_categoryowner_maker)(t_symbol *key, t_symbol *name_space);

/* Registers "browsermodel" and the owner classes ("nobox"), in order. Once; later calls do
   nothing. */
ZOL_INTERNAL void browsermodel_initclass(void) noexcept;
/* A new model on the calling thread's scheduler (object_free frees it, cancelling a pending
   run); null when memory is short. */
ZOL_INTERNAL t_object *browsermodel_new(void) noexcept;

/* Stores the owner constructor under its key ("browser_objects" and the like). */
ZOL_INTERNAL void categoryowner_addfactory(t_symbol *key, t_categoryowner_maker maker) noexcept;
/* The owner of the pair, made on first use (the collection index is built first when it is
   not current); null for an unknown key or a null argument. */
ZOL_INTERNAL t_object *categoryowner_lookup(t_symbol *key, t_symbol *name_space) noexcept;

/* Shared owner routines. */
/* Appends to sql " AND ( column LIKE ? OR column LIKE ? ) ESCAPE '\'"-style text for the search
   text, with the values: prefix only when the typed text is shorter than 3 characters (then,
   with after_dot, also after a dot), else prefix or anywhere. Nothing for an empty text. */
ZOL_INTERNAL void categoryowner_searchclause(std::string &sql, t_ownervalues &values,
                                             const char *column, const char *text,
                                             bool after_dot) noexcept;
/* The clause that hides the runtime's own content, examples and relative paths. */
ZOL_INTERNAL const char *categoryowner_builtinexclusion(void) noexcept;
/* The description between "##" and " ##" (or "##") of a clipping's text, at most 510
   characters; false when there is none. */
ZOL_INTERNAL bool categoryowner_description(const char *text, std::string &out) noexcept;

/* The collection membership index: collection name to its file names, from the user's and the
   packages' collections. */
ZOL_INTERNAL void categoryowner_buildindex(void) noexcept;
ZOL_INTERNAL bool categoryowner_indexbuilt(void) noexcept;
ZOL_INTERNAL void categoryowner_dropindex(void) noexcept;
ZOL_INTERNAL bool categoryowner_ismember(t_symbol *file, t_symbol *collection) noexcept;
/* Appends to list the collections holding file, each once. */
ZOL_INTERNAL void categoryowner_collectionsof(t_symbol *file,
                                              std::vector<t_symbol *> &list) noexcept;
/* true for a collection change (sender a "collectionmanager", data not null), after which the
   index is rebuilt. */
ZOL_INTERNAL bool collections_categoryowner_notify(t_object *x, t_symbol *s, t_symbol *msg,
                                                   void *sender, void *data) noexcept;

/* The base-scan state of an owner that rescans on collection changes. */
typedef struct categoryowner_scan {
    char done;
    char closed;
    char pending;
} t_categoryowner_scan;
/* A collection change: resets at once (calling reset when done) once closed, else marks a
   rescan for "close". */
ZOL_INTERNAL void categoryowner_collectionchanged(t_categoryowner_scan *scan, void (*reset)(void *),
                                                  void *owner) noexcept;
/* "close": closed for good, and a pending rescan done. */
ZOL_INTERNAL void categoryowner_closed(t_categoryowner_scan *scan, void (*reset)(void *),
                                       void *owner) noexcept;

/* The hidden include-built-in-content preferences ("audiobrowser_factorycontent",
   "imagesbrowser_factorycontent", "videobrowser_factorycontent"): defined when missing, 1 at
   first. */
ZOL_INTERNAL void categoryowner_definefactoryprefs(void) noexcept;
ZOL_INTERNAL char categoryowner_factoryflag(const char *preference) noexcept;
ZOL_INTERNAL void categoryowner_setfactoryflag(const char *preference, char value) noexcept;

/* The option check box and its label in a client's patcher. */
typedef struct categoryowner_option {
    t_object *client;
    t_object *box;
    t_object *label;
} t_categoryowner_option;
/* Remembers the client; makes the box and label at the offsets given when there is none, sends
   the box "set" with value and attaches owner to a box made now. */
ZOL_INTERNAL void categoryowner_optionlayout(t_categoryowner_option *option, t_object *owner,
                                             t_object *client, t_object *patcher,
                                             const t_rect *rect, const t_rect &box_at,
                                             const t_rect &label_at, const char *label,
                                             char value) noexcept;
/* The box's value after its "modified"; false when the sender is not the box or its value
   cannot be read. */
ZOL_INTERNAL bool categoryowner_optionvalue(t_categoryowner_option *option, t_symbol *msg,
                                            void *sender, char *value) noexcept;
/* Frees the box and label. */
ZOL_INTERNAL void categoryowner_optionfree(t_categoryowner_option *option,
                                           t_object *owner) noexcept;

/* The filter-tab dictionary helpers: a tab {"label": name}; the tabs array and "defaultvalue" 0. */
ZOL_INTERNAL t_dictionary *categoryowner_tab(t_symbol *label) noexcept;
ZOL_INTERNAL t_dictionary *categoryowner_tabs(const std::vector<t_dictionary *> &tabs) noexcept;

/* One attribute of an owner class: name, type ("long", "symbol", "char"), offset. */
typedef struct categoryowner_attribute {
    const char *name;
    const char *type;
    long offset;
} t_categoryowner_attribute;
ZOL_INTERNAL void categoryowner_addattributes(t_class *c, const t_categoryowner_attribute *fields,
                                              size_t count) noexcept;
/* The texts and metadata an owner answers, each its own until its next call of the message;
   owner states derive from it. */
struct categoryowner_answers {
    std::string sql;
    t_ownervalues values;
    std::string display;
    std::string details;
    t_dictionary *metadata = nullptr;  // the last filter's, owned
    categoryowner_answers() = default;
    categoryowner_answers(const categoryowner_answers &) = delete;
    categoryowner_answers &operator=(const categoryowner_answers &) = delete;
    ~categoryowner_answers()
    {
        if (metadata) object_free(metadata);
    }
};

/* "makedetails" of "<b>filename</b><br />" for the result, in the answers' details. */
ZOL_INTERNAL void categoryowner_namedetails(categoryowner_answers &answers, t_dictionary *result,
                                            const char **text, char *flag) noexcept;

/* A new record of class c with a new State in its "state"; null (the record freed) when memory
   is short. */
template <typename Owner, typename State>
Owner *categoryowner_alloc(t_class *c) noexcept
{
    auto *x = static_cast<Owner *>(object_alloc(c));
    if (!x) return nullptr;
    x->state = new (std::nothrow) State;
    if (!x->state) {
        object_free(x);
        return nullptr;
    }
    return x;
}

/* The attributes an owner record starts with, after its t_object (the audio and objects owners,
   which lack some of them, and the collections owner keep their own fields). */
typedef struct categoryowner_header {
    t_atom_long rowheight;
    t_atom_long detailsheight;
    t_symbol *label;
    t_symbol *description;
    t_symbol *omnistring;
    t_symbol *prefix;
    t_symbol *kind;
    char multiselect;
} t_categoryowner_header;
/* Fills the header: row height 20, label and description translated, the rest as given. */
ZOL_INTERNAL void categoryowner_headerinit(t_categoryowner_header *head, t_atom_long detailsheight,
                                           const char *label, const char *description,
                                           const char *omnistring, const char *prefix,
                                           const char *kind, char multiselect) noexcept;
/* Adds the header's attributes for a header at offset in the record: rowheight to kind, then
   the record's own fields, then multiselect. */
ZOL_INTERNAL void categoryowner_addheaderattributes(t_class *c, long offset,
                                                    const t_categoryowner_attribute *fields,
                                                    size_t count) noexcept;
/* Registers c in "nobox" and stores maker under key; false (c not registered) on failure. */
ZOL_INTERNAL bool categoryowner_register(t_class *c, const char *key,
                                         t_categoryowner_maker maker) noexcept;

/* "filtertab" over category names: "All" (unless without_all) then a tab per name, at most
   limit after "All"; the rest are dropped with one console warning per owner class. With
   text_labels each name's "label" is text rather than a symbol. */
ZOL_INTERNAL t_dictionary *categoryowner_categorytabs(const std::vector<t_symbol *> &names,
                                                      size_t limit, bool without_all,
                                                      t_object *owner,
                                                      bool text_labels = false) noexcept;
#define CATEGORYOWNER_TABS_MAX 99
/* "ouc_dictionary" of tab n over the names: an empty dictionary for tab 0 (or one past the
   names), {"category": name n-1} otherwise. */
ZOL_INTERNAL t_dictionary *categoryowner_categoryextra(const std::vector<t_symbol *> &names,
                                                       t_atom_long tab) noexcept;
/* The extra's "category" when it is a symbol other than the empty one, else null. */
ZOL_INTERNAL t_symbol *categoryowner_extracategory(t_dictionary *extra) noexcept;
/* Sorts names by their bytes, ascending. */
ZOL_INTERNAL void categoryowner_sortbytes(std::vector<t_symbol *> &names) noexcept;
/* The saved view choice under key ("photogrid" when none) and its saving. */
ZOL_INTERNAL t_symbol *categoryowner_viewchoice(const char *key) noexcept;
ZOL_INTERNAL void categoryowner_saveviewchoice(const char *key, t_symbol *choice) noexcept;
/* Attaches the owner to the collection manager so collection changes reach its "notify". */
ZOL_INTERNAL void categoryowner_attachcollections(t_object *owner) noexcept;
/* A metadata text (symbol or string) under key, or null. */
ZOL_INTERNAL const char *categoryowner_metatext(t_dictionary *d, const char *key) noexcept;
/* The result's "metadata" dictionary, or null. */
ZOL_INTERNAL t_dictionary *categoryowner_metadata(t_dictionary *result) noexcept;
/* The result's symbol under key ("filename", "displayname"), or the empty symbol. */
ZOL_INTERNAL t_symbol *categoryowner_resultsymbol(t_dictionary *result, const char *key) noexcept;
/* The operator-style name match: an empty text, a prefix, or, longer than 2 characters,
   anywhere in the name. */
ZOL_INTERNAL bool categoryowner_namematches(const char *name, const char *text) noexcept;
/* The file name cut at its last ".". */
ZOL_INTERNAL std::string categoryowner_basename(const char *filename);

/* Image and snippet details: "<b>filename</b> ", "(w x h)" from the metadata's two
   "dimensions" numbers, then "<br />" and the metadata's "path". */
ZOL_INTERNAL void categoryowner_imagedetails(std::string &out, t_dictionary *result);
/* Text escaped for the details markup: "&", "<", ">" as "&#0038;", "&#0060;", "&#0062;". */
ZOL_INTERNAL std::string categoryowner_markup(const char *text);

/* The audio owner's duration steps: milliseconds of step index (clamped to 0..128), and the
   text of a slider label at that step ("600 samples", "275 ms", "1.1 seconds"). */
ZOL_INTERNAL double audio_duration(t_atom_long index) noexcept;
ZOL_INTERNAL void audio_durationlabel(t_atom_long index, char *out, size_t size) noexcept;

/* The answers of an owner without the message's work: "createpreviewcomponent" gives no
   component; "basequery" no statement; "baseresult" takes nothing. */
ZOL_INTERNAL void *categoryowner_nopreview(t_object *x, t_object *browser,
                                           void **component) noexcept;
ZOL_INTERNAL void *categoryowner_nobasequery(t_object *x, t_atom_long n, const char **sql,
                                             t_ownervalues *values) noexcept;
ZOL_INTERNAL void *categoryowner_nobaseresult(t_object *x, t_atom_long n, void *, void *,
                                              char **row) noexcept;
/* A new metadata dictionary in slot for the next filtered row, the slot's last one freed
   (a result holds its own copy); null when memory is short. */
ZOL_INTERNAL t_dictionary *categoryowner_freshmetadata(t_dictionary *&slot) noexcept;
/* The include-built-in-content box's "modified": the flag and the preference take its value
   and the client is sent "updatefiltertabs" (when tabs) and "sendquery"; false for any other
   notification. */
ZOL_INTERNAL bool categoryowner_optionchanged(t_categoryowner_option *option, t_symbol *msg,
                                              void *sender, const char *preference, char *flag,
                                              bool tabs) noexcept;

/* The remaining owners. */
ZOL_INTERNAL void snippet_categoryowner_initclass(void) noexcept;
ZOL_INTERNAL void clipping_categoryowners_initclass(void) noexcept;
ZOL_INTERNAL void qub_categoryowners_initclass(void) noexcept;
ZOL_INTERNAL void qubop_categoryowners_initclass(void) noexcept;
ZOL_INTERNAL void plugin_categoryowner_initclass(void) noexcept;
ZOL_INTERNAL void image_categoryowner_initclass(void) noexcept;
ZOL_INTERNAL void audio_categoryowner_initclass(void) noexcept;
ZOL_INTERNAL void video_categoryowner_initclass(void) noexcept;
/* The option box state of an audio owner and the place of its duration slider; null for
   another object. */
ZOL_INTERNAL t_categoryowner_option *audio_categoryowner_option(t_object *x) noexcept;
ZOL_INTERNAL t_object **audio_categoryowner_slider(t_object *x) noexcept;
/* The preview patcher's position box and end box objects (null before the first preview
   component or for another object). */
ZOL_INTERNAL void audio_categoryowner_previewboxes(t_object *x, t_object **position,
                                                   t_object **end) noexcept;
/* The option box state of an image owner, or null for another object. */
ZOL_INTERNAL t_categoryowner_option *image_categoryowner_option(t_object *x) noexcept;
/* The option box state of a video owner, or null for another object. */
ZOL_INTERNAL t_categoryowner_option *video_categoryowner_option(t_object *x) noexcept;
ZOL_INTERNAL void collections_categoryowner_initclass(void) noexcept;

/* The objects owner ("browser_objects"). */
ZOL_INTERNAL void objects_categoryowner_initclass(void) noexcept;
/* The option box state of an objects owner, or null for another object. */
ZOL_INTERNAL t_categoryowner_option *objects_categoryowner_option(t_object *x) noexcept;
