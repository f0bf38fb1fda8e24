// SPDX-License-Identifier: GPL-3.0-or-later
/* The last resort for image files no decoder reads: an instance of the video engine's movie
   class ("vyx.movie" in the "box" class set), asked to load the file and answer its first frame
   as a surface. The movie class may load images itself, so a process-wide mark keeps a load it
   starts from coming back here; the mark is cleared on every way out. This build carries no
   bridge into the video engine, so the instance itself stands for the engine object it holds.
   The frame comes back as an object atom holding a surface with one reference for the caller;
   any other answer gives null. Main thread. */
#include <memory>

#include "graphics/surfaces/jsurface_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_object.h"

namespace {

bool running = false;

struct RunningMark {
    RunningMark() { running = true; }
    ~RunningMark() { running = false; }
};

struct ObjectFree {
    void operator()(t_object *x) const { object_free(x); }
};

}  // namespace

t_jsurface *jsurface_from_movie(const char *fullname) noexcept
{
    if (running || !fullname) return nullptr;
    RunningMark mark;
    std::unique_ptr<t_object, ObjectFree> movie(static_cast<t_object *>(
        object_new_typed_imp(gensym("box"), gensym("vyx.movie"), 0, nullptr, 0)));
    if (!movie) return nullptr;
    t_object *engine = movie.get();
    object_attr_setlong(engine, gensym("forceloadwithengine"), 1);
    t_atom name, answer;
    atom_setsym(&name, gensym(fullname));
    atom_setlong(&answer, 0);
    object_method_typed(engine, gensym("frameasjsurface"), 1, &name, &answer);
    t_jsurface *frame = nullptr;
    if (atom_gettype(&answer) == ZOL_ARG_OBJ)
        frame = reinterpret_cast<t_jsurface *>(atom_getobj(&answer));
    if (zgetfn(engine, gensym("dispose"))) object_method(engine, gensym("dispose"));
    return frame;
}

bool jsurface_movie_running() noexcept
{
    return running;
}
