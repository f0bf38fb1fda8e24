// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in for the remote path sync object, bound where the path layer looks for it while a
   BoundSync lives: it records what the path layer tells it. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_object.h"

// Records two notifications in a shared list and, for the length of a scope, puts an object that
// answers them on a global symbol. sync_class ties the two handlers to their selectors, and each
// handler appends a SyncNote to sync_notes. The list is emptied when a BoundSync is made, not when
// it goes, so notes can still be read after the scope ends.
struct SyncNote {
    std::string selector;
    int16_t id;
    intptr_t flag;  // the recursive flag of "notifypathadded"
};

inline std::vector<SyncNote> sync_notes;

inline void *sync_added(t_object *, void *id, void *recursive)
{
    sync_notes.push_back({"notifypathadded", static_cast<int16_t>(reinterpret_cast<intptr_t>(id)),
                          reinterpret_cast<intptr_t>(recursive)});
    return nullptr;
}

inline void *sync_willremove(t_object *, void *id)
{
    sync_notes.push_back(
        {"notifypathwillberemoved", static_cast<int16_t>(reinterpret_cast<intptr_t>(id)), 0});
    return nullptr;
}

inline t_class *sync_class()
{
    // The static local builds and registers the class on the first call; later calls return the
    // same pointer.
    static t_class *c = [] {
        t_class *made = class_new("zol_test_pathsync", nullptr, nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(sync_added), "notifypathadded", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(sync_willremove), "notifypathwillberemoved",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class BoundSync {
public:
    BoundSync() : object(static_cast<t_object *>(object_alloc(sync_class())))
    {
        // The earlier binding is kept so that nested instances, destroyed in reverse order, each
        // put back what they found.
        previous = binding()->s_thing;
        binding()->s_thing = object;
        sync_notes.clear();
    }
    ~BoundSync()
    {
        // The symbol is restored before the object is freed, so it never points at a freed object.
        binding()->s_thing = previous;
        object_free(object);
    }
    // A copy would free the same object a second time and restore the symbol twice.
    BoundSync(const BoundSync &) = delete;
    BoundSync &operator=(const BoundSync &) = delete;

private:
    static t_symbol *binding() { return gensym("##remotezolpathsync_instance##"); }
    t_object *object;
    t_object *previous;
};
