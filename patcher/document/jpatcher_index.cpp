// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's two indexes: every box by its id, and every cord by its connection key (first
   box, outlet, second box, inlet). Both hold every item, so a miss or a repeated key is
   answered without scanning the lists. They live in C++ maps behind the record's index
   pointer, made by the constructor and deleted by the free routine. Main thread. */
#include "patcher/document/jpatcher_record.h"

#include <functional>
#include <unordered_map>

#include "patcher/document/jpatchline_internal.h"

namespace {

struct CordKey {
    t_object *box1;
    t_atom_long outlet;
    t_object *box2;
    t_atom_long inlet;
    bool operator==(const CordKey &o) const
    {
        return box1 == o.box1 && outlet == o.outlet && box2 == o.box2 && inlet == o.inlet;
    }
};

struct CordKeyHash {
    size_t operator()(const CordKey &k) const
    {
        size_t h = std::hash<const void *>()(k.box1);
        h = h * 31 + std::hash<t_atom_long>()(k.outlet);
        h = h * 31 + std::hash<const void *>()(k.box2);
        return h * 31 + std::hash<t_atom_long>()(k.inlet);
    }
};

CordKey key_of(t_object *cord)
{
    return {jpatchline_get_box1(cord), jpatchline_get_outletnum(cord), jpatchline_get_box2(cord),
            jpatchline_get_inletnum(cord)};
}

}  // namespace

struct PatcherIndex {
    std::unordered_map<t_symbol *, t_object *> boxes;
    std::unordered_map<CordKey, t_object *, CordKeyHash> cords;
};

void jpatcher_index_new(t_jpatcher *x) noexcept
{
    try {
        x->index = new PatcherIndex;
    } catch (...) {
        x->index = nullptr;
    }
}

void jpatcher_index_free(t_jpatcher *x) noexcept
{
    delete x->index;
    x->index = nullptr;
}

t_zol_err jpatcher_index_storebox(t_jpatcher *x, t_symbol *id, t_object *box) noexcept
{
    if (!x->index || !id) return ZOL_ERR_INVALID_PTR;
    try {
        x->index->boxes[id] = box;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

void jpatcher_index_forgetbox(t_jpatcher *x, t_symbol *id, t_object *box) noexcept
{
    if (!x->index || !id) return;
    auto found = x->index->boxes.find(id);
    if (found != x->index->boxes.end() && found->second == box) x->index->boxes.erase(found);
}

t_object *jpatcher_getboxfromid(t_object *patcher, t_symbol *id) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->index || !id) return nullptr;
    auto found = x->index->boxes.find(id);
    return found == x->index->boxes.end() ? nullptr : found->second;
}

t_zol_err jpatcher_addcord(t_object *patcher, t_object *cord) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->cordlist || !x->index || !cord) return ZOL_ERR_INVALID_PTR;
    // A pending cord has no key yet: it is indexed when completed.
    if (jpatchline_get_box1(cord) && jpatchline_get_box2(cord)) {
        t_zol_err stored = jpatcher_cordkey_store(patcher, cord);
        if (stored != ZOL_ERR_NONE) return stored;
    }
    linklist_insertindex(x->cordlist, cord, 0);
    return ZOL_ERR_NONE;
}

t_zol_err jpatcher_cordkey_store(t_object *patcher, t_object *cord) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->index || !cord) return ZOL_ERR_INVALID_PTR;
    try {
        if (!x->index->cords.emplace(key_of(cord), cord).second) return ZOL_ERR_DUPLICATE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

void jpatcher_cordkey_drop(t_object *patcher, t_object *cord) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->index) return;
    auto found = x->index->cords.find(key_of(cord));
    if (found != x->index->cords.end() && found->second == cord) x->index->cords.erase(found);
}

void jpatcher_forgetcord(t_object *patcher, t_object *cord) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || x->freeingboxes) return;
    if (x->index) {
        auto found = x->index->cords.find(key_of(cord));
        if (found != x->index->cords.end() && found->second == cord) x->index->cords.erase(found);
    }
    if (x->cordlist) linklist_chuckobject(x->cordlist, cord);
    if (x->lastnewcord == cord) x->lastnewcord = nullptr;
    if (x->lastfastencord == cord) x->lastfastencord = nullptr;
}

t_object *jpatcher_findcord(t_object *patcher, t_object *box1, t_atom_long outlet, t_object *box2,
                            t_atom_long inlet) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->index || !box1 || !box2) return nullptr;
    auto found = x->index->cords.find(CordKey{box1, outlet, box2, inlet});
    return found == x->index->cords.end() ? nullptr : found->second;
}
