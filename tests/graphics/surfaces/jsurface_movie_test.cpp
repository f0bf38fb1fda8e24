// SPDX-License-Identifier: GPL-3.0-or-later
/* The movie-object fallback for image files no decoder reads, seen through a recording class
   that stands in for the video engine's movie class: the engine attribute set to 1, the frame
   asked for with the absolute file name, "dispose" and the instance freed, the frame taken only
   from an object answer, no second instance while one is loading, and the running mark
   cleared on every way out. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "tests/graphics/surfaces/jsurface_fixture.h"
#include "zol_attr.h"

namespace {
namespace jsurface_movie_test {

using namespace jsurface_fixture;

// Selects what movie_frame hands back: a 6 by 4 surface, the integer 7, or, for nested, the same
// surface after a second load has been tried from inside the call.
enum class Answer { surface, number, nested };

// The object header has to stay the first member, since the object system treats the instance
// pointer as a t_object. forceload is written through the attribute registered in movie_class.
struct Movie {
    t_object ob;
    t_atom_long forceload;
};

// The callbacks are plain functions with no user data, so the log and the settings that steer them
// are globals. Each test clears the log before it loads.
std::vector<std::string> calls;
Answer answer = Answer::surface;
std::string nested_name;
int16_t nested_path = 0;

void *movie_new()
{
    t_class *c = class_findbyname(gensym("box"), gensym("vyx.movie"));
    auto *x = static_cast<Movie *>(object_alloc(c));
    calls.push_back("new");
    return x;
}

void movie_free(Movie *)
{
    calls.push_back("free");
}

t_zol_err movie_frame(Movie *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv)
{
    // The attribute's value goes into the log entry, so an entry starting "frameasjsurface 1"
    // proves the attribute was set before the frame was asked for.
    calls.push_back("frameasjsurface " + std::to_string(x->forceload) + " " +
                    (ac == 1 ? atom_getsym(av)->s_name : "?"));
    // Loads the same unreadable file while the outer load is still waiting for its frame. The
    // inner load must give null, and the single "new" in the expected log shows it made no second
    // instance. Control then falls through to the surface answer.
    if (answer == Answer::nested) {
        EXPECT_TRUE(jsurface_movie_running());
        t_jsurface *inner = jgraphics_image_surface_create_from_file(nested_name.c_str(),
                                                                     nested_path);
        EXPECT_EQ(nullptr, inner);
    }
    // The method reports success here, so the loader can only reject the answer by looking at the
    // type of the returned atom.
    if (answer == Answer::number) {
        atom_setlong(rv, 7);
        return ZOL_ERR_NONE;
    }
    t_jsurface *frame = jgraphics_image_surface_create(0, 6, 4);
    atom_setobj(rv, frame);
    return ZOL_ERR_NONE;
}

void movie_dispose(Movie *)
{
    calls.push_back("dispose");
}

OwnedClass movie_class(bool dispose)
{
    t_class *c = class_new("vyx.movie", reinterpret_cast<method>(movie_new),
                           reinterpret_cast<method>(movie_free), sizeof(Movie), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(movie_frame), "frameasjsurface",
                    ZOL_ARG_GIMMEBACK, 0);
    if (dispose) class_addmethod(c, reinterpret_cast<method>(movie_dispose), "dispose", 0);
    class_addattr(c, attr_offset_new("forceloadwithengine", gensym("long"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(Movie, forceload))));
    // The name space must match the one movie_new searches, or the class lookup there finds
    // nothing.
    class_register(gensym("box"), c);
    return OwnedClass(c);
}

TEST(JsurfaceMovie, UnreadableFilesAskTheMovieClass)
{
    TempFolder folder;
    int16_t path = id_of(folder.path());
    ASSERT_NE(0, path);
    write_file(folder.path() + "/clip.mov", "no picture a decoder reads");
    const std::string fullname = folder.path() + "/clip.mov";
    struct Case {
        const char *what;
        Answer answer;
        bool dispose;
        bool made;
        std::vector<std::string> calls;
    };
    const std::string frame = "frameasjsurface 1 " + fullname;
    const Case cases[] = {
        {"a frame", Answer::surface, true, true, {"new", frame, "dispose", "free"}},
        {"no dispose method", Answer::surface, false, true, {"new", frame, "free"}},
        {"a number", Answer::number, true, false, {"new", frame, "dispose", "free"}},
        {"a load from inside", Answer::nested, true, true, {"new", frame, "dispose", "free"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case because the dispose method is either present or left out when
        // the class is built.
        OwnedClass owned = movie_class(c.dispose);
        calls.clear();
        answer = c.answer;
        nested_name = "clip.mov";
        nested_path = path;
        t_jsurface *s = jgraphics_image_surface_create_from_file("clip.mov", path);
        EXPECT_EQ(c.made, s != nullptr);
        // Width 6 is the width movie_frame gives its surface, so it identifies where the picture
        // came from.
        if (s) { EXPECT_EQ(6, jgraphics_image_surface_get_width(s)); }
        EXPECT_EQ(c.calls, calls);
        EXPECT_FALSE(jsurface_movie_running());
        jgraphics_surface_destroy(s);
    }
}

TEST(JsurfaceMovie, NoMovieClassGivesNull)
{
    TempFolder folder;
    int16_t path = id_of(folder.path());
    write_file(folder.path() + "/clip.mov", "no picture a decoder reads");
    // The log may still hold entries from an earlier test, and the check below needs it empty.
    calls.clear();
    EXPECT_EQ(nullptr, jgraphics_image_surface_create_from_file("clip.mov", path));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(jsurface_movie_running());
}

}  // namespace jsurface_movie_test
}  // namespace
