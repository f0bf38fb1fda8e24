// SPDX-License-Identifier: GPL-3.0-or-later
/* What the save and file-watch tests share: a holder that records the "pupdate" it is told (a
   patcher asking to be reloaded from its file) and the "filechanged" it hears as a watch
   client's owner, a temporary folder with its path id, and patchers following one of its
   files. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/files/filewatcherclient_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_path.h"

namespace filewatch_doubles {

struct Holder {
    t_object ob;
    int32_t filechanged;  /* times heard as a client's owner */
    void (*onchange)(Holder *x); /* run when "filechanged" is heard; may be null */
};

/* (holder, patcher) of every "pupdate" any holder was told, in order. */
inline std::vector<std::pair<t_object *, t_object *>> &reloads()
{
    static std::vector<std::pair<t_object *, t_object *>> heard;
    return heard;
}

inline void *holder_pupdate(Holder *x, t_object *holder, t_object *patcher) noexcept
{
    reloads().emplace_back(holder ? holder : &x->ob, patcher);
    return nullptr;
}

inline void *holder_filechanged(Holder *x) noexcept
{
    ++x->filechanged;
    if (x->onchange) x->onchange(x);
    return nullptr;
}

inline t_class *holder_class()
{
    static t_class *c = test_class_new("zpfileholder", sizeof(Holder), [](t_class *made) {
        class_addcodemethod(made, as_method(holder_pupdate), "pupdate");
        class_addcodemethod(made, as_method(holder_filechanged), "filechanged");
    });
    return c;
}

inline Holder *holder_new()
{
    return static_cast<Holder *>(object_alloc(holder_class()));
}

/* How many reloads patcher asked for. */
inline size_t reloads_of(t_object *patcher)
{
    size_t n = 0;
    for (const auto &r : reloads()) n += r.second == patcher ? 1 : 0;
    return n;
}

inline int16_t folder_id(const std::string &fullname)
{
    int16_t path = 0;
    char item[ZOL_PATH_MAX];
    if (path_frompathname(fullname.c_str(), &path, item) != 0) return 0;
    return path;
}

/* The patcher is owned by holder (no box holds it), so a change of its file reaches holder. */
inline void own_by(t_object *patcher, Holder *holder)
{
    jpatcher_record(patcher)->assoc = &holder->ob;
}

}  // namespace filewatch_doubles
