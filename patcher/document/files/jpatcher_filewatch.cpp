// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher following its file. A patcher named after a file of a registered folder holds one
   client of that file's shared watch; a change on disk, or a save from another patcher using
   the file, makes its holder (box or owning object) reload it. After search paths change the
   patchers find their files again. A reload may free the patcher that asked for it, so nothing
   of the patcher is touched after its holder was told. Main thread. */
#include "patcher/document/files/jpatcher_filewatch_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstring>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/files/filewatcherclient_internal.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_sched.h"

namespace {

constexpr int16_t invalid_path = 0x7fff;

bool live_patcher(t_object *x)
{
    return x && liveobject_check(x) && jpatcher_is(x);
}

std::vector<t_object *> boxes_of(t_jpatcher *x)
{
    std::vector<t_object *> boxes;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        boxes.push_back(box);
        return false;
    });
    return boxes;
}

bool still_holds(t_jpatcher *x, t_object *box)
{
    return x->boxlist && linklist_objptr2index(x->boxlist, box) >= 0;
}

void *patcher_pupdate(t_jpatcher *x, t_object *holder) noexcept
{
    if (!holder) return nullptr;
    static t_symbol *const pupdate = gensym("pupdate");
    int16_t previous = path_getdefault();
    path_setdefault(static_cast<int16_t>(x->pathid), 0);
    eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_NONE, 0, jpatcher_outermost(&x->ob));
    if (liveobject_check(holder) && zgetfn(holder, pupdate))
        object_method(holder, pupdate, holder, &x->ob);
    eventcontext_end();
    path_setdefault(previous, 0);
    return nullptr;
}

void *patcher_filechanged(t_jpatcher *x) noexcept
{
    if (object_method(x, gensym("isinzoltilde"))) return nullptr;
    t_object *holder = x->box ? x->box : x->assoc;
    if (!holder) return nullptr;
    t_object *top = jpatcher_outermost(&x->ob);
    patcher_pupdate(x, holder);
    if (!live_patcher(top)) return nullptr;
    // The outermost patcher's file list may name what the reload changed.
    jpatcher_cleardependencylist(top);
    object_notify(top, gensym("pupdate"), nullptr);
    return nullptr;
}

bool follows_name(t_jpatcher *s, t_symbol *name)
{
    return s->filename == name || s->importedfilename == name;
}

void *patcher_classupdate(t_jpatcher *x, t_symbol *name) noexcept
{
    if (x->collective || !name) return nullptr;
    static t_symbol *const pupdate = gensym("pupdate");
    for (t_object *box : boxes_of(x)) {
        if (!still_holds(x, box)) continue;  // an earlier reload took it away
        t_object *object = jbox_get_object(box);
        if (!object) object = box;
        int32_t index = 0;
        while (t_object *sub = object_subpatcher(object, &index, nullptr)) {
            t_jpatcher *s = jpatcher_record(sub);
            if (!s || !follows_name(s, name) || s->editedabstraction) continue;
            if (zgetfn(object, pupdate)) object_method(object, pupdate, box, sub);
            if (!still_holds(x, box) || jbox_get_object(box) != object) break;
        }
    }
    return nullptr;
}

void deferred_filechanged(t_jpatcher *x, t_symbol *, int16_t, t_atom *) noexcept
{
    patcher_filechanged(x);
}

// Boxes that keep a file of their own look it up again.
void update_box(t_object *box)
{
    static t_symbol *const updatepath = gensym("updatepath");
    static t_symbol *const box_updatepath = gensym("box_updatepath");
    t_object *object = jbox_get_object(box);
    bool answered = false;
    if (zgetfn(box, updatepath)) {
        object_method(box, updatepath);
        answered = true;
    } else if (object && zgetfn(object, updatepath)) {
        object_method(object, updatepath);
        answered = true;
    }
    if (zgetfn(box, box_updatepath)) object_method(box, box_updatepath);
    if (answered || !object) return;
    auto *attribute = static_cast<t_symbol *>(class_extra_lookup(object_class(object),
                                                                  gensym("file")));
    if (!attribute || !*attribute->s_name) return;
    // Setting the file again makes the object look it up.
    object_attr_setsym(object, attribute, object_attr_getsym(object, attribute));
}

void update_paths(t_jpatcher *x)
{
    if (x->pathid != 0 && x->filename && *x->filename->s_name) {
        char name[ZOL_PATH_MAX];
        std::strncpy(name, x->filename->s_name, ZOL_PATH_MAX - 1);
        name[ZOL_PATH_MAX - 1] = '\0';
        int16_t found = 0;
        t_fourcc type = 0;
        if (locatefile_extended(name, &found, &type, nullptr, 0) == 0) {
            int32_t old = x->pathid;
            jpatcher_setfilename(&x->ob, name, found);
            if (found != old && found != invalid_path) {
                defer_low(x, as_method(deferred_filechanged), nullptr, 0, nullptr);
                return;  // the reload brings its own boxes
            }
        }
    }
    for (t_object *box : boxes_of(x)) update_box(box);
    for (t_object *box : boxes_of(x)) {
        t_object *object = jbox_get_object(box);
        int32_t index = 0;
        while (object) {
            t_object *sub = object_subpatcher(object, &index, nullptr);
            if (!sub) break;
            if (t_jpatcher *s = jpatcher_record(sub)) update_paths(s);
        }
    }
}

void *patcher_updatepathids(t_jpatcher *x) noexcept
{
    update_paths(x);
    return nullptr;
}

void *patcher_releaseresources(t_jpatcher *x) noexcept
{
    jpatcher_releasefile(&x->ob);
    return nullptr;
}

}  // namespace

void jpatcher_followfile(t_object *patcher, const char *name, int16_t path) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    if (!name || !*name || path >= 0) {  // only files of registered folders are watched
        jpatcher_releasefile(patcher);
        return;
    }
    if (x->filewatcher && filewatcherclient_follows(x->filewatcher, path, name)) return;
    jpatcher_releasefile(patcher);
    x->filewatcher = filewatcherclient_new(patcher, path, name);
    if (x->filewatcher) filewatcherclient_startwatch(x->filewatcher);
}

void jpatcher_releasefile(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->filewatcher) return;
    t_object *client = x->filewatcher;
    x->filewatcher = nullptr;
    object_free(client);
}

void jpatcher_filewatch_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_pupdate), "pupdate");
    class_addcodemethod(c, as_method(patcher_filechanged), "filechanged");
    class_addcodemethod(c, as_method(patcher_classupdate), "classupdate");
    class_addcodemethod(c, as_method(patcher_updatepathids), "updatepathids");
    class_addcodemethod(c, as_method(patcher_releaseresources), "releaseresources");
}
