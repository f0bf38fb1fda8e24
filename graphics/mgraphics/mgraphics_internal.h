// SPDX-License-Identifier: GPL-3.0-or-later
/* The scriptable drawing object and what its files share: the record, the table of messages
   served by the one dispatcher, the mapping of relative coordinates and the answers of its
   queries. A standalone object owns a surface and a context on it; an owner-bound one draws
   into the context its owner's painter lends for one paint. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_jsvg.h"

struct mgraphics {
    t_object ob;
    int32_t autosketch;      /* kept for the object's users */
    int32_t autopaint;       /* kept for the object's users */
    int32_t autofill;        /* rectangles and ellipses fill at once */
    int32_t relative_coords; /* coordinates from -w/h..w/h by 1..-1 */
    t_jgraphics *jgraphics;  /* own, or lent for one paint; null between paints */
    t_jsurface *surface;     /* own surface; null when owner-bound */
    t_object *owner;         /* the box drawn for; null when standalone */
    int32_t size[2];         /* width and height that mapping and clearing use */
    t_object *view;          /* the view being painted */
};
typedef struct mgraphics t_mgraphics;

typedef void (*t_mgraphics_drawfn)(t_jgraphics *g, const double *args);
typedef void (*t_mgraphics_adapter)(t_mgraphics *x, double *args);
typedef void (*t_mgraphics_handler)(t_mgraphics *x, t_symbol *s, int32_t ac, t_atom *av);

struct mgraphics_method_entry {
    t_symbol *selector;
    t_mgraphics_drawfn drawing_function; /* null when a handler serves the message */
    t_mgraphics_adapter relative_adapter;/* null: nothing to map */
    t_mgraphics_handler handler;
    int32_t argument_count;              /* 0 to 6 */
    int32_t fills;                       /* filled at once with autofill on */
};
typedef struct mgraphics_method_entry t_mgraphics_method_entry;

typedef struct mgraphics_pattern {
    t_object ob;
    t_jpattern *pattern; /* one reference; null when empty */
} t_mgraphics_pattern;

typedef struct mgraphics_path {
    t_object ob;
    t_jpath *path; /* owned; null when empty */
} t_mgraphics_path;

struct jsvg_remap;
typedef struct mgraphics_svg {
    t_object ob;
    t_jsvg *svg;              /* owned; null when none */
    int32_t loaded;           /* 1 while an SVG is held */
    struct jsvg_remap *remap; /* owned; null when none */
    t_jrgba *mapped;          /* owned pairs (from, to) the remap holds, kept across loads */
    int32_t mapped_count;     /* number of pairs */
} t_mgraphics_svg;

ZOL_EXTERN_C_BEGIN

/* Registers "mgraphics" and its three companions in "nobox" and fills the message table; a
   second call does nothing. */
ZOL_INTERNAL void mgraphics_initclass(void) ZOL_NOEXCEPT;
/* Serves a message of the table: looks it up, checks the count and the context, converts,
   maps, draws, and fills with autofill on. */
ZOL_INTERNAL void mgraphics_dispatch(t_mgraphics *x, t_symbol *s, int32_t ac,
                                     t_atom *av) ZOL_NOEXCEPT;
/* The first count atoms as doubles into out: numbers as they are, symbols read as numbers
   (0 with a warning when they hold none), anything else 0; huge, infinite and not-a-number
   values become 0. */
ZOL_INTERNAL void mgraphics_args_to_doubles(int32_t count, const t_atom *av,
                                            double *out) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The message table, filled once at registration. */
void mgraphics_table_fill(void) noexcept;
const t_mgraphics_method_entry *mgraphics_table_lookup(t_symbol *selector) noexcept;
/* The drawing messages the table serves, added to the class. */
void mgraphics_table_addmethods(t_class *c) noexcept;
void mgraphics_direct_addmethods(t_class *c) noexcept;
void mgraphics_queries_addmethods(t_class *c) noexcept;

/* Relative coordinates, all doing nothing while relative_coords is off or the height is 0. */
bool mgraphics_relative_on(const t_mgraphics *x) noexcept;
void mgraphics_map_point(const t_mgraphics *x, double *px, double *py) noexcept;
void mgraphics_map_length(const t_mgraphics *x, double *v) noexcept;
void mgraphics_map_vector(const t_mgraphics *x, double *dx, double *dy) noexcept;
void mgraphics_map_translation(const t_mgraphics *x, double *tx, double *ty) noexcept;
void mgraphics_unmap_point(const t_mgraphics *x, double *px, double *py) noexcept;
double mgraphics_unmap_translation(const t_mgraphics *x, double v) noexcept;

/* The image an atom list names (see mgraphics_image_args.cpp); release it when done. */
struct t_mgraphics_image {
    t_jsurface *surface = nullptr;  /* null: no image */
    int32_t after = 0;              /* index of the first atom after the image */
    t_object *temporary = nullptr;  /* made for the message, freed on release */
    bool owned_surface = false;     /* the surface carries a reference to drop */
};
t_mgraphics_image mgraphics_image_from_args(int32_t ac, t_atom *av) noexcept;
void mgraphics_image_release(t_mgraphics_image &image) noexcept;

/* The text of an atom: a symbol's name, a string object's text, else the empty text. */
const char *mgraphics_atom_text(const t_atom *a) noexcept;

/* Companions. Each class's "new" makes an empty object (an svg loads its arguments). */
void mgraphics_pattern_initclass(void) noexcept;
void mgraphics_path_initclass(void) noexcept;
void mgraphics_svg_initclass(void) noexcept;
t_mgraphics_pattern *mgraphics_pattern_make(t_jpattern *taken) noexcept;
t_mgraphics_path *mgraphics_path_make(t_jpath *taken) noexcept;
t_mgraphics_svg *mgraphics_svg_make(int32_t ac, t_atom *av) noexcept;
/* The companion the atom holds, or null for anything else. */
t_mgraphics_pattern *mgraphics_pattern_of(const t_atom *a) noexcept;
t_mgraphics_path *mgraphics_path_of(const t_atom *a) noexcept;
t_mgraphics_svg *mgraphics_svg_of(const t_atom *a) noexcept;

/* Answers: several values as an atomarray of floats (or of the atoms given), a made object. */
void mgraphics_answer_floats(t_atom *rv, const double *values, int32_t count) noexcept;
void mgraphics_answer_atoms(t_atom *rv, const t_atom *atoms, int32_t count) noexcept;
