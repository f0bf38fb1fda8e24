// SPDX-License-Identifier: GPL-3.0-or-later
/* The video category owner: movie files of the file database, with the collections that hold
   movies as filter tabs and a check box that includes the built-in content. For the image grid
   it supplies each item's thumbnail, grabbed once at 160 by 120 and kept as a JPEG in the Cache
   folder, and plays the movie under the mouse in place through a hidden "vyx.movie" of the
   outside video engine, refreshing the view every 33 ms. Main thread. */
#include <memory>
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_cache.h"
#include "zol_clock.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_translation.h"

namespace {

// Keeps the strings and dictionaries whose addresses the methods give out through their
// out-parameters, so they have to outlive the call. vi_basequery and vi_query build into the same
// sql string: a statement pointer from one is good only until either runs again. The collection
// lists are filled row by row in vi_baseresult, sorted in vi_finalize and read through vi_shown.
struct ViState : categoryowner_answers {
    std::vector<t_symbol *> collections[2];  // base query 0 (no built-in content), 1 (all)
};

// The hidden movie and where it puts its frames.
typedef struct video_player {
    // Set when vi_playpreview stops the movie. vi_active counts a paused movie as active, which
    // tells a pause from a movie that has run to its end.
    char paused;
    // Unique name given to the movie as its out_name; vi_frame looks up the output matrix under
    // it.
    t_symbol *outname;
    t_object *movie; /* owned */
    // Length that vi_read gives the shorter side of a movie that is too large.
    t_atom_long limit;
} t_video_player;

typedef struct video_categoryowner {
    t_object ob;
    t_categoryowner_header head;
    t_symbol *results_classname;
    t_categoryowner_scan scan;
    char playing;
    // Nonzero from the start of an asynchronous read until vi_notify sees the movie's echo of it;
    // during play vi_frame gives no picture while it is set.
    char asyncread;
    // Outlasts asyncread: vi_frame clears it, here and on the view, once it has got the first
    // frame.
    char readpending;
    // Follows the check box. At 0 vi_query leaves the built-in content out and vi_shown takes list
    // 0, so the items and the tabs change together.
    char builtin;
    // Item whose picture comes from the movie and not from its thumbnail; -1 when there is none.
    // Stopping a preview does not reset it, so that item goes on asking the movie.
    t_atom_long playingindex;
    t_video_player *player; /* owned; made by "results_customize" */
    t_qelem *refresh;       /* owned */
    t_clock *clock;         /* owned */
    // Name last read for a preview. The same name is resumed without a new read, so vi_close has
    // to empty this when it disposes the movie.
    t_symbol *current;
    t_object *view;
    t_categoryowner_option option;
    ViState *state; /* owned */
} t_video_categoryowner;

t_class *vi_class = nullptr;

const char *const vi_viewkey = "video_categoryowner_resultsclass";
const char *const vi_preference = "videobrowser_factorycontent";

std::vector<t_symbol *> &vi_shown(t_video_categoryowner *x)
{
    return x->state->collections[x->builtin ? 1 : 0];
}

void vi_reset(void *owner)
{
    auto *x = static_cast<t_video_categoryowner *>(owner);
    for (auto &list : x->state->collections) list.clear();
}

// Gives the statement that finds the files for list n: 0 leaves the built-in content out, 1 takes
// it in. The return value is null in every case; the answer is *sql, which stays untouched for
// another n or once vi_finalize has marked the scan done.
void *vi_basequery(t_video_categoryowner *x, t_atom_long n, const char **sql,
                   t_ownervalues *values) noexcept
{
    if (!sql || n < 0 || n > 1 || x->scan.done) return nullptr;
    try {
        x->state->sql = std::string("SELECT DISTINCT _filename FROM _things WHERE _kind IS "
                                    "'moviefile' AND _path NOT LIKE '%lesson%' AND _status = '' ") +
                        (n == 0 ? categoryowner_builtinexclusion() : "");
        *sql = x->state->sql.c_str();
        if (values) values->clear();
    } catch (...) {
    }
    return nullptr;
}

// Each row is one movie file name, and the collections that hold it go into the list of the base
// query that found it. A collection gets into a list only by way of such a file.
void *vi_baseresult(t_video_categoryowner *x, t_atom_long n, void *, void *, char **row) noexcept
{
    if (row && row[0] && (n == 0 || n == 1))
        categoryowner_collectionsof(gensym(row[0]), x->state->collections[n]);
    return nullptr;
}

void *vi_finalize(t_video_categoryowner *x) noexcept
{
    x->scan.done = 1;
    for (auto &list : x->state->collections) categoryowner_sortbytes(list);
    return nullptr;
}

// The order of the selected fields is a contract with vi_filter, which reads row[0] as the file
// name and row[1] as the path.
void *vi_query(t_video_categoryowner *x, t_symbol *text, t_dictionary *, const char **sql,
               t_ownervalues *values) noexcept
{
    if (!sql) return nullptr;
    ViState &s = *x->state;
    try {
        s.values.clear();
        s.sql = "SELECT DISTINCT _filename, _path FROM _things WHERE _kind IS 'moviefile' ";
        categoryowner_searchclause(s.sql, s.values, "_filename", text ? text->s_name : "",
                                   false);
        if (!x->builtin) s.sql += categoryowner_builtinexclusion();
        s.sql += " AND _path NOT LIKE '%lesson%' AND _status = '' ORDER BY _filename";
        *sql = s.sql.c_str();
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

void *vi_filter(t_video_categoryowner *x, t_atom_long, t_atom_long fields, char **row,
                t_dictionary *extra, const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    ViState &s = *x->state;
    t_symbol *category = categoryowner_extracategory(extra);
    // Without a category each complete row passes; with one, the file must be a member. The fields
    // test has to come before row[1] is read below.
    bool keep = row && row[0] && fields >= 2 &&
                (!category || categoryowner_ismember(gensym(row[0]), category));
    if (keep) {
        // A file whose folder no longer resolves is left out.
        const std::string full = std::string(row[1] ? row[1] : "") + "/" + row[0];
        char name[ZOL_PATH_MAX] = {};
        int16_t folder = 0;
        keep = path_frompathname(full.c_str(), &folder, name) == 0;
    }
    if (!keep) {
        if (skip) *skip = 1;
        return nullptr;
    }
    try {
        s.display = categoryowner_basename(row[0]);
        if (display) *display = s.display.c_str();
        if (kind) *kind = gensym("moviefile");
        categoryowner_freshmetadata(s.metadata);
        // vi_makedetails reads this entry back for the second line of the details.
        if (s.metadata) dictionary_appendsym(s.metadata, gensym("path"), gensym(row[1]));
        if (metadata) *metadata = s.metadata;
    } catch (...) {
        // A failure part way drops the row, since its out-parameters may be only partly set.
        if (skip) *skip = 1;
    }
    return nullptr;
}

void *vi_filtertab(t_video_categoryowner *x, t_dictionary **d) noexcept
{
    if (d) *d = categoryowner_categorytabs(vi_shown(x), CATEGORYOWNER_TABS_MAX, false, &x->ob);
    return nullptr;
}

// The tab number refers to the list from which vi_filtertab built the tabs, so both methods must
// go through vi_shown.
void *vi_oucdictionary(t_video_categoryowner *x, t_atom_long tab, t_atom_long,
                       t_dictionary **d) noexcept
{
    if (d) *d = categoryowner_categoryextra(vi_shown(x), tab);
    return nullptr;
}

void *vi_makedetails(t_video_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    if (flag) *flag = 0;
    try {
        std::string &out = x->state->details;
        out = std::string("<b>") + categoryowner_resultsymbol(result, "filename")->s_name + "</b> ";
        if (const char *path = categoryowner_metatext(categoryowner_metadata(result), "path"))
            out += std::string("<br />") + path;
        if (text) *text = out.c_str();
    } catch (...) {
    }
    return nullptr;
}

// Typed messages to the movie; a missing movie gets the kernel's warning.
void vi_send(t_object *movie, const char *message, int32_t ac = 0, t_atom *av = nullptr,
             t_atom *rv = nullptr)
{
    t_atom ignored;
    object_method_typed(movie, gensym(message), ac, av, rv ? rv : &ignored);
}

// A player that exists is kept, even across a close. When no movie object can be made the player
// is still stored, with a null movie, so there is no second attempt and other code has to ask
// vi_movie and test the answer.
void vi_makeplayer(t_video_categoryowner *x)
{
    if (x->player) return;
    auto *p = new (std::nothrow) t_video_player{0, symbol_unique(), nullptr, 120};
    if (!p) return;
    p->movie = static_cast<t_object *>(
        object_new_typed(gensym("box"), gensym("vyx.movie"), 0, nullptr));
    if (p->movie) {
        object_attr_setsym(p->movie, gensym("out_name"), p->outname);
        object_attr_setlong(p->movie, gensym("autostart"), 0);
        // Without looping a movie runs out by itself; vi_frame notices this through vi_active and
        // ends the play.
        object_attr_setlong(p->movie, gensym("loop"), 0);
        object_attr_setlong(p->movie, gensym("vol"), 0);
        object_attr_setlong(p->movie, gensym("output_texture"), 0);
        // Attaching brings the movie's notifications to vi_notify, which needs them to learn that
        // an asynchronous read is done.
        object_attach_byptr(&x->ob, p->movie);
    }
    x->player = p;
}

void vi_freeplayer(t_video_categoryowner *x)
{
    if (!x->player) return;
    if (x->player->movie) {
        // Detached while the movie still exists, then freed; the struct that holds the pointer
        // goes last.
        object_detach_byptr(&x->ob, x->player->movie);
        object_free(x->player->movie);
    }
    std::unique_ptr<t_video_player> gone(x->player);
    x->player = nullptr;
}

t_object *vi_movie(t_video_categoryowner *x)
{
    return x->player ? x->player->movie : nullptr;
}

void *vi_customize(t_video_categoryowner *x, t_object *view) noexcept
{
    // Made before the view is tested, so a null view still leaves a player ready.
    vi_makeplayer(x);
    if (!view) return nullptr;
    object_attr_setlong(view, gensym("itemsize"), 120);
    t_atom a;
    atom_setobj(&a, &x->ob);
    object_attr_setvalueof(view, gensym("imagesupplier"), 1, &a);
    object_attr_setlong(view, gensym("playpreview"), 1);
    return nullptr;
}

void *vi_imagedimensions(t_video_categoryowner *x) noexcept
{
    if (x->player) x->player->limit = 120;
    return nullptr;
}

// The item's thumbnail from the Cache folder, else grabbed from the movie and written there.
t_jsurface *vi_thumbnail(t_video_categoryowner *x, t_symbol *name, int16_t path)
{
    char thumbnail[ZOL_PATH_MAX] = {};
    // The extension is added, not exchanged: "clip.mov" gives "clip.mov.jpg", which keeps it apart
    // from the thumbnail of "clip.mp4".
    snprintf_zero(thumbnail, sizeof thumbnail, "%s.jpg", name->s_name);
    const int16_t cache = zolcache_getpath();
    // Looked for only when it is there: a missing file would be asked of the movie class.
    if (cache && path_exists(cache, thumbnail)) {
        if (t_jsurface *found = jgraphics_image_surface_create_referenced(thumbnail, cache)) {
            zolcache_usefile(thumbnail, path, name->s_name);
            return found;
        }
    }
    t_object *movie = vi_movie(x);
    if (!movie) return nullptr;
    t_atom av[4], rv;
    atom_setsym(av, name);
    atom_setfloat(av + 1, 0.2);
    atom_setlong(av + 2, 160);
    atom_setlong(av + 3, 120);
    atom_setobj(&rv, nullptr);
    vi_send(movie, "frameasjsurface", 4, av, &rv);
    auto *grabbed = atom_gettype(&rv) == atomtype_obj
                        ? static_cast<t_jsurface *>(atom_getobj(&rv))
                        : nullptr;
    // Writing is optional. With no Cache folder or a failed write the picture is still returned,
    // and the next request grabs it again.
    if (grabbed && cache && jgraphics_image_surface_writejpeg(grabbed, thumbnail, cache) == 0)
        zolcache_usefile(thumbnail, path, name->s_name);
    return grabbed;
}

bool vi_active(t_video_categoryowner *x)
{
    t_object *movie = vi_movie(x);
    if (!movie) return false;
    return x->player->paused || object_attr_getlong(movie, gensym("movie_isplaying")) != 0;
}

t_jsurface *vi_frame(t_video_categoryowner *x)
{
    // Playing, but still reading or no longer playing: no frame yet (or any more).
    if (x->playing && (x->asyncread || !vi_active(x))) {
        // A movie that is still reading does not play yet, so inactivity means the end only when
        // no read is under way. Clearing playing also keeps vi_tick from arming the clock again.
        if (!x->asyncread) x->playing = 0;
        return nullptr;
    }
    t_object *movie = vi_movie(x);
    if (!movie) return nullptr;
    vi_send(movie, "outputmatrix");
    t_object *matrix =
        static_cast<t_object *>(object_findregistered(gensym("vyxel"), x->player->outname));
    if (!matrix) return nullptr;
    auto *frame = static_cast<t_jsurface *>(object_method(matrix, gensym("get_image_surface")));
    if (frame && x->readpending) {
        x->readpending = 0;
        if (x->view) object_attr_setlong(x->view, gensym("readpending"), 0);
    }
    return frame;
}

// Answers for one grid item: the movie's frame for playingindex, the thumbnail for other items.
// *out is null before the name is tested, so a missing name or a frame that is not ready reads as
// no picture.
void *vi_supplyimage(t_video_categoryowner *x, t_atom_long index, t_symbol *name,
                     t_atom_long path, t_jsurface **out) noexcept
{
    if (!out) return nullptr;
    *out = nullptr;
    if (!name) return nullptr;
    *out = index == x->playingindex ? vi_frame(x)
                                    : vi_thumbnail(x, name, static_cast<int16_t>(path));
    return nullptr;
}

// Reads the movie; false when it cannot be read.
bool vi_read(t_video_categoryowner *x, t_symbol *name, bool async)
{
    t_object *movie = vi_movie(x);
    if (!movie) return false;
    x->player->paused = 0;
    t_atom a;
    atom_setsym(&a, name);
    // The asynchronous way sets 160 by 120 before the read, as the movie's own size is not known
    // yet, and answers true without knowing whether the file can be read.
    if (async) {
        object_attr_setlong(movie, gensym("adapt"), 0);
        const t_atom_long dim[2] = {160, 120};
        object_attr_setlong_array(movie, gensym("dim"), 2, dim);
        vi_send(movie, "asyncread", 1, &a);
        return true;
    }
    vi_send(movie, "dispose");
    object_attr_setlong(movie, gensym("adapt"), 1);
    vi_send(movie, "read", 1, &a);
    // vi_send drops what "read" answers, so a duration of 0 stands for a failed read.
    if (object_attr_getfloat(movie, gensym("duration")) == 0) return false;
    t_atom_long dim[2] = {0, 0};
    object_attr_getlong_array(movie, gensym("movie_dim"), 2, dim);
    // The test of the height avoids a division by zero; a movie without height then leaves at the
    // size test below.
    const double aspect = dim[1] ? static_cast<double>(dim[0]) / static_cast<double>(dim[1]) : 1;
    const t_atom_long m = x->player->limit;
    if (m >= dim[0] || m >= dim[1]) return true;  // small enough as it is
    // The shorter side becomes the limit and the other follows the aspect, cut to a whole number.
    // With a limit of 120, 640 by 360 becomes 213 by 120, and 360 by 640 becomes 120 by 213.
    const t_atom_long size[2] = {
        aspect > 1 ? static_cast<t_atom_long>(static_cast<double>(m) * aspect) : m,
        aspect > 1 ? m : static_cast<t_atom_long>(static_cast<double>(m) / aspect)};
    object_attr_setlong(movie, gensym("adapt"), 0);
    object_attr_setlong_array(movie, gensym("dim"), 2, size);
    return true;
}

// A new name is read and started, the current one is resumed, and play 0 stops it. View, index and
// play state are stored before the name is tested, so they change for a null name too.
void *vi_playpreview(t_video_categoryowner *x, t_object *view, t_atom_long index, t_symbol *name,
                     t_atom_long, t_atom_long play) noexcept
{
    x->view = view;
    x->playingindex = index;
    x->playing = play != 0;
    t_object *movie = vi_movie(x);
    if (!name) return nullptr;
    if (play && name != x->current) {
        t_symbol *engine = movie ? object_attr_getsym(movie, gensym("engine")) : nullptr;
        // Only the "avf" engine reads asynchronously. Without a movie the engine is null, and
        // vi_read answers false before anything is sent.
        const bool async = engine == gensym("avf");
        x->asyncread = 0;
        if (view) object_attr_setlong(view, gensym("readpending"), 0);
        // Leaves before current is set, so the next call with this name reads again instead of
        // resuming.
        if (!vi_read(x, name, async)) return nullptr;
        if (async) {
            x->asyncread = x->readpending = 1;
            if (view) object_attr_setlong(view, gensym("readpending"), 1);
        }
        x->current = name;
        vi_send(movie, "start");
        x->player->paused = 0;
    } else if (play) {
        // A movie that ran to its end goes back to time 0; a paused one counts as active and goes
        // on where it stopped.
        if (!vi_active(x)) object_attr_setfloat(movie, gensym("time"), 0);
        vi_send(movie, "start");
        if (x->player) x->player->paused = 0;
    } else {
        // A stop that names another movie leaves this one alone. No clock call is needed: a tick
        // still to come finds playing at 0 and does not arm the clock again.
        if (name == x->current) {
            vi_send(movie, "stop");
            if (x->player) x->player->paused = 1;
        }
        return nullptr;
    }
    clock_fdelay(x->clock, 0);
    return nullptr;
}

// Arms itself again every 33 ms, about 30 times a second, while playing is set. The view is
// refreshed from the qelem, and vi_refreshview tests playing again because it can have changed in
// between.
void vi_tick(t_video_categoryowner *x) noexcept
{
    if (!x->playing) return;
    qelem_set(x->refresh);
    clock_fdelay(x->clock, 33);
}

void vi_refreshview(t_video_categoryowner *x) noexcept
{
    if (x->playing && x->view) object_method(x->view, gensym("refreshpreview"));
}

void *vi_optionlayout(t_video_categoryowner *x, t_object *client, t_object *patcher, void *,
                      t_rect *rect) noexcept
{
    categoryowner_optionlayout(&x->option, &x->ob, client, patcher, rect, {3, 4, 24, 20},
                               {22, 4, 115, 20}, "Include Built-in Content", x->builtin);
    return nullptr;
}

void *vi_notify(t_video_categoryowner *x, t_symbol *s, t_symbol *msg, void *sender,
                void *data) noexcept
{
    if (collections_categoryowner_notify(&x->ob, s, msg, sender, data)) {
        categoryowner_collectionchanged(&x->scan, vi_reset, x);
        return nullptr;
    }
    // sender is tested by itself because vi_movie is null without a player, and a null sender
    // would then pass for the movie.
    if (sender && sender == vi_movie(x) && msg == gensym("typedmess") && data) {
        // The echo of "read" with a nonzero third atom: an asynchronous read has finished.
        auto *echo = static_cast<t_atomarray *>(data);
        t_atom_long ac = 0;
        t_atom *av = nullptr;
        if (object_classname_compare(echo, gensym("atomarray")) &&
            atomarray_getatoms(echo, &ac, &av) == 0 && ac > 2 &&
            atom_getsym(av) == gensym("read") && atom_getlong(av + 2) != 0 && x->view)
            x->asyncread = 0;
        return nullptr;
    }
    categoryowner_optionchanged(&x->option, msg, sender, vi_preference, &x->builtin, true);
    return nullptr;
}

void *vi_viewcontrol(t_video_categoryowner *, t_symbol **first, t_symbol **second) noexcept
{
    if (first) *first = gensym_tr("View by Preview");
    if (second) *second = gensym_tr("View by Name");
    return nullptr;
}

// Returns to the state before the first preview: index -1, no current name, no pending tick or
// refresh. The movie is emptied but kept with its player for the next opening; vi_free releases
// both.
void *vi_close(t_video_categoryowner *x) noexcept
{
    if (t_object *movie = vi_movie(x)) {
        vi_send(movie, "stop");
        vi_send(movie, "dispose");
    }
    x->playingindex = -1;
    x->playing = x->asyncread = x->readpending = 0;
    x->current = nullptr;
    clock_unset(x->clock);
    qelem_unset(x->refresh);
    categoryowner_closed(&x->scan, vi_reset, x);
    categoryowner_saveviewchoice(vi_viewkey, x->results_classname);
    categoryowner_optionfree(&x->option, &x->ob);
    return nullptr;
}

void vi_free(t_video_categoryowner *x) noexcept
{
    vi_freeplayer(x);
    if (x->clock) object_free(x->clock);
    if (x->refresh) qelem_free(x->refresh);
    x->clock = nullptr;
    x->refresh = nullptr;
    categoryowner_optionfree(&x->option, &x->ob);
    std::unique_ptr<ViState> gone(x->state);
    x->state = nullptr;
}

t_object *vi_new(t_symbol *, t_symbol *) noexcept
{
    auto *x = static_cast<t_video_categoryowner *>(object_alloc(vi_class));
    if (!x) return nullptr;
    x->state = new (std::nothrow) ViState;
    x->clock = clock_new_withscheduler(x, as_method(vi_tick), scheduler_get());
    x->refresh = qelem_new(x, as_method(vi_refreshview));
    if (!x->state || !x->clock || !x->refresh) {
        // Freeing runs vi_free, which tests the clock and the qelem before it releases them, so it
        // can take an owner that lacks one.
        object_free(x);
        return nullptr;
    }
    categoryowner_headerinit(&x->head, 60, "Videos", "videos", "kind:video factory:true", "",
                             "videofile", 1);
    x->results_classname = categoryowner_viewchoice(vi_viewkey);
    x->scan = {};
    x->playing = x->asyncread = x->readpending = 0;
    x->builtin = categoryowner_factoryflag(vi_preference);
    x->playingindex = -1;
    x->player = nullptr;
    x->current = nullptr;
    x->view = nullptr;
    x->option = {};
    categoryowner_attachcollections(&x->ob);
    return &x->ob;
}

}  // namespace

t_categoryowner_option *video_categoryowner_option(t_object *x) noexcept
{
    // The class is compared before the cast, because the cast itself checks nothing.
    return x && vi_class && object_class(x) == vi_class
               ? &reinterpret_cast<t_video_categoryowner *>(x)->option
               : nullptr;
}

void video_categoryowner_initclass(void) noexcept
{
    if (vi_class) return;
    t_class *c = class_new("video_categoryowner", nullptr, as_method(vi_free),
                           sizeof(t_video_categoryowner), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(vi_basequery), "basequery");
    class_addcodemethod(c, as_method(vi_baseresult), "baseresult");
    class_addcodemethod(c, as_method(vi_finalize), "finalize");
    class_addcodemethod(c, as_method(vi_query), "query");
    class_addcodemethod(c, as_method(vi_filter), "filter");
    class_addcodemethod(c, as_method(vi_filtertab), "filtertab");
    class_addcodemethod(c, as_method(vi_oucdictionary), "ouc_dictionary");
    class_addcodemethod(c, as_method(vi_makedetails), "makedetails");
    class_addcodemethod(c, as_method(vi_optionlayout), "option_layout");
    class_addcodemethod(c, as_method(vi_notify), "notify");
    class_addcodemethod(c, as_method(vi_viewcontrol), "viewcontrol");
    class_addcodemethod(c, as_method(vi_customize), "results_customize");
    class_addcodemethod(c, as_method(vi_imagedimensions), "imagedimensions");
    class_addcodemethod(c, as_method(vi_supplyimage), "supplyimage");
    class_addcodemethod(c, as_method(vi_playpreview), "playpreview");
    class_addcodemethod(c, as_method(vi_close), "close");
    class_addcodemethod(c, as_method(categoryowner_nopreview), "createpreviewcomponent");
    // The attribute writes straight into the field that vi_close saves under vi_viewkey, the key
    // vi_new reads.
    const t_categoryowner_attribute fields[] = {
        {"results_classname", "symbol", offsetof(t_video_categoryowner, results_classname)},
    };
    categoryowner_addheaderattributes(c, offsetof(t_video_categoryowner, head), fields,
                                      sizeof fields / sizeof fields[0]);
    // vi_class is set only after registration succeeds. Until then video_categoryowner_option
    // answers null, and another call of this function tries again.
    if (categoryowner_register(c, "browser_video", vi_new)) vi_class = c;
}
