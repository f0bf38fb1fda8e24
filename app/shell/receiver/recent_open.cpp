// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening a recent item by its file type: projects and their archives through the project
   layer, collectives here, lessons as the dictionary their file holds, anything else as a
   document that is then shown. A lesson is known by its type or, for a file whose type was
   lost on the way (a text file, say), by ".zollesson" in its name. Main thread. */
#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/shell/receiver/recent_hooks.h"

#include <cstring>

#include "kernel/files/hooks/project_hooks.h"
#include "zol_fileformat.h"
#include "zol_loader.h"
#include "zol_post.h"
#include "zol_recent.h"

namespace {

constexpr uint32_t collective = ZOL_FOURCC('z', 'x', '@', 'c');
constexpr uint32_t collective_older = ZOL_FOURCC('z', 'o', 'l', 'c');

t_object *no_lessons(t_dictionary *, const char *name, int16_t)
{
    error("lesson %s: can't open: no lesson window", name);
    return nullptr;
}

t_atom_long open_lesson(const char *name, int16_t path)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != ZOL_ERR_NONE || !d) {
        error("lesson %s: can't open", name);
        return -1;
    }
    t_object *lesson = recent_hooks.lesson_open(d, name, path);
    object_free(d);
    return lesson ? 0 : -1;
}

}  // namespace

constinit t_recent_hooks recent_hooks = {
    .lesson_open = no_lessons,
};

t_atom_long recent_openitem(const char *name, int16_t path, uint32_t type) noexcept
{
    if (!name || !*name) return -1;
    switch (type) {
    case ZOL_FILETYPE_PROJECT:
        return project_hooks.project_open(name, path) ? 0 : -1;
    case ZOL_FILETYPE_ZIPPED_PROJECT:
        return project_hooks.project_openarchive(name, path) ? 0 : -1;
    case collective:
    case collective_older:
        return xpcoll_open(name, path, collective, 1, 0, nullptr) ? 0 : -1;
    case ZOL_FILETYPE_LESSON:
        return open_lesson(name, path);
    case 0:
        return 0;
    default:
        break;
    }
    if (std::strstr(name, ".zollesson")) return open_lesson(name, path);
    t_object *document = fileload(name, path);
    if (!document) return -1;
    object_method(document, gensym("vis"));
    return 0;
}
