// SPDX-License-Identifier: GPL-3.0-or-later
/* The video owner with a recording double of the outside movie class: rows and tabs on the
   fixture database (built-in content, lessons, folders that no longer resolve), the grid's
   look, thumbnails grabbed once into the Cache folder and then served from it, synchronous
   reads sized to the preview limit, hovering a second item, stopping and restarting without a
   new read, a read that fails, frames only from a registered output matrix, the collection
   tabs the check box chooses, and no movie class at all. */
#include <string>
#include <vector>

#include "support/class_standin.h"
#include "support/temp_folder.h"
#include "tests/browser/search/owner_support.h"
#include "zol_attr.h"
#include "zol_dictobj.h"
#include "zol_cache.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// Puts a recording double in the place of the outside movie class, drives the video owner with the
// messages the browser sends it and compares what the double heard. The double writes one line of
// text per message into a shared log, which take() returns and empties, so a check sees just the
// calls since the last one. A few globals set how the double answers, and SetUp resets them. The
// class has to be registered before the owner is made. A small view object receives the owner's
// look settings and counts its refreshes, and further doubles play the check box and the output
// matrix.
struct VideoMovie {
    t_object ob;
    t_symbol *out_name, *engine;
    // "long" attributes are 32 bits.
    int32_t autostart, loop, vol, output_texture, adapt, isplaying;
    int32_t dim[2], movie_dim[2];
    double duration, time;
};

std::vector<std::string> &movie_calls()
{
    static std::vector<std::string> calls;
    return calls;
}
// What the double answers: the movie's size and length after "read".
t_atom_long movie_size[2] = {1920, 1080};
// A length of 0 plays a movie that could not be read: "read" itself still returns no error.
double movie_length = 5000;
// When false, a grab leaves the return atom untouched, so the caller gets no surface.
bool movie_grabs = true;

// One function hears every message of the class. The name in s tells them apart, which keeps the
// log in the order of arrival.
t_zol_err movie_hear(VideoMovie *x, t_symbol *s, int32_t ac, t_atom *av, t_atom *rv)
{
    // A grab is logged as "frameasjsurface clip.mov 0.2 160 120". Floats are cut to three
    // characters, since to_string(0.2) gives "0.200000".
    std::string line = s->s_name;
    for (int32_t i = 0; i < ac; ++i) {
        if (atom_gettype(av + i) == atomtype_sym) line += std::string(" ") + atom_getsym(av + i)->s_name;
        else if (atom_gettype(av + i) == atomtype_long) line += " " + std::to_string(atom_getlong(av + i));
        else if (atom_gettype(av + i) == atomtype_float) line += " " + std::to_string(atom_getfloat(av + i)).substr(0, 3);
    }
    movie_calls().push_back(line);
    if (s == gensym("read")) {
        x->duration = movie_length;
        x->movie_dim[0] = static_cast<int32_t>(movie_size[0]);
        x->movie_dim[1] = static_cast<int32_t>(movie_size[1]);
    }
    // The line records the size and adapt flag as they stand at this moment, so a test also proves
    // that the owner set them before starting.
    if (s == gensym("start")) {
        x->isplaying = 1;
        movie_calls().back() += " " + std::to_string(x->dim[0]) + "x" + std::to_string(x->dim[1]) +
                                " adapt " + std::to_string(x->adapt);
    }
    if (s == gensym("stop")) x->isplaying = 0;
    // The new surface passes to the caller through rv; the double keeps no hold on it.
    if (s == gensym("frameasjsurface") && rv && movie_grabs)
        atom_setobj(rv, jgraphics_image_surface_create(0, 16, 12));
    return ZOL_ERR_NONE;
}

// Owns nothing and is not cleared when the object goes, so it is good only while the current
// test's owner lives.
VideoMovie *last_movie = nullptr;  // the double made last

void *movie_new(t_symbol *, int32_t, t_atom *)
{
    // The class is found by name at each creation rather than through a kept pointer. The
    // allocation may give null, which is passed on.
    auto *x = static_cast<VideoMovie *>(
        object_alloc(class_findbyname(gensym("box"), gensym("vyx.movie"))));
    if (x) x->engine = gensym("");
    last_movie = x;
    return x;
}

void movie_classes()
{
    // A static's initialiser runs once, so the class is registered on the first call and later
    // fixtures reuse it.
    static const bool made = [] {
        t_class *c = class_new("vyx.movie", as_method(movie_new), nullptr, sizeof(VideoMovie),
                               nullptr, ZOL_ARG_GIMME, 0);
        // asyncread is heard as well, so an owner that read that way would leave a different line
        // in the log and fail the comparison with "read".
        for (const char *m : {"frameasjsurface", "read", "asyncread", "dispose", "start", "stop",
                              "outputmatrix"})
            class_addmethod(c, as_method(movie_hear), m, ZOL_ARG_GIMMEBACK, 0);
        // The type text must match the member's width: "long" goes with int32_t and "float64" with
        // double, because the attribute writes straight to the offset.
        const struct {
            const char *name, *type;
            long offset;
        } attrs[] = {{"out_name", "symbol", offsetof(VideoMovie, out_name)},
                     {"engine", "symbol", offsetof(VideoMovie, engine)},
                     {"autostart", "long", offsetof(VideoMovie, autostart)},
                     {"loop", "long", offsetof(VideoMovie, loop)},
                     {"vol", "long", offsetof(VideoMovie, vol)},
                     {"output_texture", "long", offsetof(VideoMovie, output_texture)},
                     {"adapt", "long", offsetof(VideoMovie, adapt)},
                     {"movie_isplaying", "long", offsetof(VideoMovie, isplaying)},
                     {"duration", "float64", offsetof(VideoMovie, duration)},
                     {"time", "float64", offsetof(VideoMovie, time)}};
        for (const auto &a : attrs)
            class_addattr(c, attr_offset_new(a.name, gensym(a.type), 0, nullptr, nullptr,
                                             static_cast<int32_t>(a.offset)));
        class_addattr(c, attr_offset_array_new("dim", gensym("long"), 2, 0, nullptr, nullptr, 0,
                                               static_cast<int32_t>(offsetof(VideoMovie, dim))));
        class_addattr(c, attr_offset_array_new(
                             "movie_dim", gensym("long"), 2, 0, nullptr, nullptr, 0,
                             static_cast<int32_t>(offsetof(VideoMovie, movie_dim))));
        class_register(gensym("box"), c);
        return true;
    }();
    (void)made;
}

// The owner's attribute writes land directly in these members, so a test can read them without
// asking the object.
struct VideoView {
    t_object ob;
    int32_t itemsize, playpreview, readpending;
    int refreshes;
};
t_class *video_view_class()
{
    static t_class *c = test_class_new("video_test_view", sizeof(VideoView), [](t_class *k) {
        // The plus sign turns the captureless lambda into a plain function pointer, which the cast
        // needs.
        class_addmethod(k, reinterpret_cast<method>(+[](VideoView *x) { ++x->refreshes; }),
                        "refreshpreview", 0);
        for (const auto &[name, offset] :
             {std::pair{"itemsize", offsetof(VideoView, itemsize)},
              std::pair{"playpreview", offsetof(VideoView, playpreview)},
              std::pair{"readpending", offsetof(VideoView, readpending)}})
            class_addattr(k, attr_offset_new(name, gensym("long"), 0, nullptr, nullptr,
                                             static_cast<int32_t>(offset)));
    });
    return c;
}

class VideoOwner : public OwnerTest {
protected:
    void SetUp() override
    {
        // The order matters: the base fixture provides the scheduler and spaces, then the movie
        // class must exist, and only then is the owner made.
        OwnerTest::SetUp();
        movie_classes();
        movie_calls().clear();
        movie_size[0] = 1920;
        movie_size[1] = 1080;
        movie_length = 5000;
        movie_grabs = true;
        folder.addFile("clip.mov");
        folder.addFile("other.mov");
        char name[ZOL_PATH_MAX] = {};
        // Fills path with the id of the temporary folder, which supply() and play() send along
        // with a file name.
        ASSERT_EQ(0, path_frompathname(folder.at("clip.mov").c_str(), &path, name));
        // The owner's refresh clock runs on this test's scheduler.
        t_scheduler *was = scheduler_set(own);
        o = owner("browser_video");
        scheduler_set(was);
        view = static_cast<VideoView *>(object_alloc(video_view_class()));
        // object_alloc runs no C++ initialisers, so the counter is set by hand.
        view->refreshes = 0;
        object_method(o, gensym("results_customize"), view);
        // Making and customizing the owner may already have sent messages, and the tests count
        // from an empty log.
        movie_calls().clear();
    }
    void TearDown() override
    {
        // Closing comes before the view is freed, because a playing preview goes on sending it
        // refreshes.
        object_method(o, gensym("close"));
        object_free(view);
        // Thumbnails lie in the Cache folder, outside the temporary one. Left there, they would be
        // served to the next test, which then would see no grab.
        for (const char *thumb : {"clip.mov.jpg", "other.mov.jpg"})
            if (zolcache_getpath()) path_deletefile(thumb, zolcache_getpath());
        OwnerTest::TearDown();
    }
    // Returns null when the owner supplies nothing. Otherwise the surface belongs to the caller,
    // who must destroy it.
    t_jsurface *supply(t_atom_long index, const char *name)
    {
        t_jsurface *s = nullptr;
        object_method(o, gensym("supplyimage"), reinterpret_cast<void *>(index), gensym(name),
                      reinterpret_cast<void *>(static_cast<t_atom_long>(path)), &s);
        return s;
    }
    void play(t_atom_long index, const char *name, bool on)
    {
        // Message arguments travel as pointers, so the small integers are widened to t_atom_long
        // before the cast.
        object_method(o, gensym("playpreview"), view, reinterpret_cast<void *>(index),
                      gensym(name), reinterpret_cast<void *>(static_cast<t_atom_long>(path)),
                      reinterpret_cast<void *>(static_cast<t_atom_long>(on)));
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out = movie_calls();
        movie_calls().clear();
        return out;
    }
    TempFolder folder;
    int16_t path = 0;
    t_object *o = nullptr;
    VideoView *view = nullptr;
};

TEST_F(VideoOwner, TheGridLooksAndThumbnailsAreGrabbedOnceThenCached)
{
    EXPECT_EQ(120, view->itemsize);
    EXPECT_EQ(1, view->playpreview);
    t_jsurface *first = supply(0, "clip.mov");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(std::vector<std::string>{"frameasjsurface clip.mov 0.2 160 120"}, take());
    ASSERT_NE(0, zolcache_getpath());
    char full[ZOL_PATH_MAX] = {};
    ASSERT_EQ(0, path_topathname(zolcache_getpath(), "clip.mov.jpg", full));
    EXPECT_FALSE(file_contents(full).empty());
    jgraphics_surface_destroy(first);
    // Another row index with the same file still hits the cache, so the thumbnail belongs to the
    // file and not to its place in the grid.
    t_jsurface *again = supply(3, "clip.mov");
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(take().empty());  // served from the cache, no grab
    EXPECT_EQ(1, zolcache_checkfile("clip.mov.jpg", path, "clip.mov"));
    jgraphics_surface_destroy(again);
    // A grab that fails answers none and writes nothing.
    movie_grabs = false;
    // other.mov has no thumbnail yet, so this request depends on a grab.
    EXPECT_EQ(nullptr, supply(1, "other.mov"));
    EXPECT_EQ(0, path_exists(zolcache_getpath(), "other.mov.jpg"));
}

TEST_F(VideoOwner, ReadsAreSizedToThePreviewAndRestartsDoNotReadAgain)
{
    // 1920x1080 is scaled to a height of 120, and 120 * 1920 / 1080 gives a width of 213. 100x80
    // already fits, so adapt is 1 and dim is left alone: the 213x120 in its line remains from the
    // case before, which makes the order of the cases matter.
    const struct {
        t_atom_long w, h;
        std::vector<std::string> calls;
    } cases[] = {
        {1920, 1080, {"dispose", "read clip.mov", "start 213x120 adapt 0"}},
        {100, 80, {"dispose", "read clip.mov", "start 213x120 adapt 1"}},  // its own size
    };
    for (const auto &c : cases) {
        movie_size[0] = c.w;
        movie_size[1] = c.h;
        // Without this the second pass would play an item that is already loaded, and the owner
        // would restart it without a read.
        object_method(o, gensym("close"));  // forgets the current movie
        take();
        play(0, "clip.mov", true);
        EXPECT_EQ(c.calls, take()) << c.w;
    }
    // Hovering a second item reads and starts it; the first gets its thumbnail again.
    play(1, "other.mov", true);
    // The movie size is still 100x80 from the last pass of the loop, hence adapt 1 here.
    EXPECT_EQ((std::vector<std::string>{"dispose", "read other.mov", "start 213x120 adapt 1"}),
              take());
    t_jsurface *thumb = supply(0, "clip.mov");
    EXPECT_NE(nullptr, thumb);
    if (thumb) jgraphics_surface_destroy(thumb);
    // Drops the line a thumbnail grab may have left, so that the next check holds just the stop
    // and the start.
    take();
    // Stop and start the same item: no new read.
    play(1, "other.mov", false);
    play(1, "other.mov", true);
    EXPECT_EQ((std::vector<std::string>{"stop", "start 213x120 adapt 1"}), take());
    // Without a registered output matrix the playing item has no frame.
    EXPECT_EQ(nullptr, supply(1, "other.mov"));
    // The owner did ask the movie to put out its frame; there was simply no matrix to fetch it
    // from.
    EXPECT_EQ(std::vector<std::string>{"outputmatrix"}, take());
}

TEST_F(VideoOwner, AMovieThatCannotBeReadIsNotStarted)
{
    // The read leaves the duration at 0, which the owner takes as a failure, so no "start"
    // follows.
    movie_length = 0;
    play(0, "clip.mov", true);
    EXPECT_EQ((std::vector<std::string>{"dispose", "read clip.mov"}), take());
    // Its grid item keeps asking for the thumbnail, which a grab gives.
    t_jsurface *thumb = supply(1, "clip.mov");
    EXPECT_NE(nullptr, thumb);
    if (thumb) jgraphics_surface_destroy(thumb);
}

TEST_F(VideoOwner, RowsLeaveOutLessonsBuiltInContentAndVanishedFolders)
{
    const std::string here = folder.path();
    row({{"_filename", "clip.mov"}, {"_kind", "moviefile"}, {"_status", ""}, {"_path", here.c_str()}});
    row({{"_filename", "gone.mov"}, {"_kind", "moviefile"}, {"_status", ""}, {"_path", "/no/such/folder"}});
    row({{"_filename", "lesson.mov"}, {"_kind", "moviefile"}, {"_status", ""},
         {"_path", (here + "/lessons").c_str()}});
    row({{"_filename", "factory.mov"}, {"_kind", "moviefile"}, {"_status", ""}, {"_path", "Q58:/media"}});
    // The folder and its file really exist by the time of the query, so the lesson is left out for
    // where it lies and not because its folder is missing.
    folder.addFolder("lessons");
    folder.addFile("lessons/lesson.mov");
    const std::vector<OwnerResult> r = run("browser_video", "");
    // Of the four rows just clip.mov remains. The assertion also guards the r[0] reads below.
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ("clip", r[0].displayname);
    EXPECT_EQ("moviefile", r[0].kind);
    EXPECT_EQ(here, r[0].meta("path"));
    t_dictionary *d = result("clip.mov", "clip", {{"path", "/m"}});
    EXPECT_EQ("<b>clip.mov</b> <br />/m", details(o, d));
    object_free(d);
    t_symbol *first = nullptr, *second = nullptr;
    object_method(o, gensym("viewcontrol"), &first, &second);
    EXPECT_STREQ("View by Preview", first->s_name);
    EXPECT_STREQ("View by Name", second->s_name);
}

TEST_F(VideoOwner, APlayingPreviewRefreshesItsViewUntilItStops)
{
    play(0, "clip.mov", true);
    // The clock fires at once and then every 33 ms; each firing refreshes the view once.
    int before = view->refreshes;
    for (int i = 0; i < 3; ++i) {
        // Each step moves the time on by one period, runs the clock and drains the queue, so a
        // refresh deferred to the queue is counted too.
        now += 33;
        scheduler_run(own, now);
        queue_fixture::drain();
    }
    // The first step may hold both the immediate firing and the one 33 ms later, so the count can
    // exceed the three steps.
    EXPECT_GE(view->refreshes - before, 3);
    play(0, "clip.mov", false);
    // One more step lets a refresh that was already under way arrive before the count is taken
    // again.
    now += 33;
    scheduler_run(own, now);
    queue_fixture::drain();
    before = view->refreshes;
    for (int i = 0; i < 3; ++i) {
        now += 33;
        scheduler_run(own, now);
        queue_fixture::drain();
    }
    EXPECT_EQ(before, view->refreshes);
}

TEST_F(VideoOwner, TheCheckBoxChoosesTheCollectionTabsOfTheBuiltInQuery)
{
    // The flag outlasts the test, so its value is kept here and set again at the end.
    const char saved = categoryowner_factoryflag("videobrowser_factorycontent");
    const std::string here = folder.path();
    row({{"_filename", "clip.mov"}, {"_kind", "moviefile"}, {"_status", ""}, {"_path", here.c_str()}});
    row({{"_filename", "factory.mov"}, {"_kind", "moviefile"}, {"_status", ""}, {"_path", "Q58:/media"}});
    t_dictionary *d = nullptr;
    ASSERT_EQ(0, dictobj_dictionaryfromstring(&d, R"({"collections":[
        {"name":"Mine","type":"filelist","contents":["clip.mov"]},
        {"name":"Built","type":"filelist","contents":["factory.mov"]}]})", 1, nullptr));
    EXPECT_EQ(0, collection_updatefromdictionary(d));
    object_free(d);
    // The index is dropped and built anew so that it takes in the rows and collections just added;
    // the scan then works from it.
    categoryowner_dropindex();
    categoryowner_buildindex();
    scan("browser_video");
    t_categoryowner_option *option = video_categoryowner_option(o);
    ASSERT_NE(nullptr, option);
    // An object that is not a video owner has no such option.
    EXPECT_EQ(nullptr, video_categoryowner_option(model));
    auto *box = static_cast<OwnerCheckBox *>(object_alloc(owner_checkbox_class()));
    // The test stands in for the dialog by linking its own check box and client to the owner's
    // option.
    option->box = &box->ob;
    option->client = &client->ob;
    const struct {
        t_atom_long value;
        // "All" comes first and the collections follow by name, so Built precedes Mine although it
        // was defined second. Going back to 0 shows that the tab also disappears again.
        std::vector<std::string> tabs;
    } cases[] = {{0, {"All", "Mine"}}, {1, {"All", "Built", "Mine"}}, {0, {"All", "Mine"}}};
    int asked = 0;
    for (const auto &c : cases) {
        box->value = c.value;
        // Sends the notice a changed check box gives. Each one must lead to exactly one update and
        // one new query, which the asked counter follows.
        object_method(o, gensym("notify"), nullptr, gensym("modified"), box, nullptr);
        ++asked;
        EXPECT_EQ(c.value, categoryowner_factoryflag("videobrowser_factorycontent"));
        EXPECT_EQ(asked, client->updates);
        EXPECT_EQ(asked, client->sendqueries);
        EXPECT_EQ(c.tabs, tabs(o)) << c.value;
    }
    // The links are cut before the box is freed, so the option holds no pointer to a dead object.
    option->box = nullptr;
    option->client = nullptr;
    object_free(box);
    categoryowner_setfactoryflag("videobrowser_factorycontent", saved);
}

// The output matrix the hidden movie names: "get_image_surface" answers a new frame.
struct VideoMatrix {
    t_object ob;
    int asked;
};

TEST_F(VideoOwner, APlayingItemsFrameComesFromTheRegisteredOutputMatrix)
{
    static t_class *c = test_class_new("video_test_matrix", sizeof(VideoMatrix), [](t_class *k) {
        class_addmethod(k, reinterpret_cast<method>(+[](VideoMatrix *x) -> void * {
                            ++x->asked;
                            return jgraphics_image_surface_create(0, 8, 6);
                        }),
                        "get_image_surface", 0);
    });
    // Playing comes first, so that the movie has its output name when the matrix is registered
    // under it.
    play(0, "clip.mov", true);
    ASSERT_NE(nullptr, last_movie);
    ASSERT_NE(nullptr, last_movie->out_name);
    auto *matrix = static_cast<VideoMatrix *>(object_alloc(c));
    matrix->asked = 0;
    ASSERT_EQ(matrix, object_register(gensym("vyxel"), last_movie->out_name, matrix));
    take();
    t_jsurface *frame = supply(0, "clip.mov");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(1, matrix->asked);
    // The matrix gives a surface 8 wide and a grab gives one 16 wide, so the width tells which of
    // them the frame came from.
    EXPECT_EQ(8, jgraphics_image_surface_get_width(frame));
    jgraphics_surface_destroy(frame);
    EXPECT_EQ(std::vector<std::string>{"outputmatrix"}, take());
    // Unregistered before it is freed, so the name cannot lead to a dead object.
    object_unregister(matrix);
    object_free(matrix);
}

TEST_F(VideoOwner, WithoutAMovieClassNothingIsReadAndNoFrameIsMade)
{
    ClassStandIn none("box", "vyx.movie", nullptr, 0);
    none.remove();  // the name now finds no class
    t_scheduler *was = scheduler_set(own);
    // The fixture's own owner was made while the class still existed, so a second one is needed,
    // under a name of its own.
    t_object *bare = owner("browser_video", gensym((std::string(space->s_name) + "_n").c_str()));
    scheduler_set(was);
    object_method(bare, gensym("results_customize"), view);
    object_method(bare, gensym("playpreview"), view, reinterpret_cast<void *>(0),
                  gensym("clip.mov"), reinterpret_cast<void *>(static_cast<t_atom_long>(path)),
                  reinterpret_cast<void *>(1));
    t_jsurface *s = nullptr;
    // Index 0 is the item asked to play and 1 an ordinary one, so both the frame and the thumbnail
    // route must give null.
    for (t_atom_long index : {0, 1}) {
        object_method(bare, gensym("supplyimage"), reinterpret_cast<void *>(index),
                      gensym("clip.mov"), reinterpret_cast<void *>(static_cast<t_atom_long>(path)),
                      &s);
        EXPECT_EQ(nullptr, s) << index;
    }
    EXPECT_TRUE(take().empty());
    object_method(bare, gensym("close"));
}

}  // namespace
