// SPDX-License-Identifier: GPL-3.0-or-later
/* "zol:" links: the one allow-list of what a link may ask of the application object, and the
   running of a link's text. Everything a link could name beyond the list (quitting, settings,
   scripts, loading modules) is refused with a console error. Main thread. */
#include "app/shell/receiver/receiver_links.h"

#include <cstring>

#include "zol_atom.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr const char *allowed[] = {
    // a document
    "open", "openfile", "opendoc", "openhelp", "openlesson",
    // a reference page
    "reference", "showdoc", "openrefbar",
    // a window
    "openunibrowser", "showunibrowser", "showwelcomescreen", "showtour",
};

constexpr const char prefix[] = "zol:";

}  // namespace

int32_t receiver_linkallowed(t_symbol *selector) noexcept
{
    if (!selector) return 0;
    for (const char *name : allowed)
        if (std::strcmp(name, selector->s_name) == 0) return 1;
    return 0;
}

t_zol_err receiver_runlink(const char *text) noexcept
{
    if (!text || std::strncmp(text, prefix, sizeof prefix - 1) != 0) return ZOL_ERR_GENERIC;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, text + sizeof prefix - 1) != ZOL_ERR_NONE || !av)
        return ZOL_ERR_GENERIC;
    t_zol_err result = ZOL_ERR_GENERIC;
    if (ac > 0 && atom_gettype(av) == atomtype_sym)
        result = receiver_runlinkmessage(atom_getsym(av), ac - 1, av + 1);
    sysmem_freeptr(av);
    return result;
}

t_zol_err receiver_runlinkmessage(t_symbol *selector, int32_t ac, t_atom *av) noexcept
{
    if (!selector) return ZOL_ERR_GENERIC;
    t_object *receiver = gensym("zol")->s_thing;
    if (!receiver_linkallowed(selector)) {
        error("zol: link: %s not allowed", selector->s_name);
        return ZOL_ERR_GENERIC;
    }
    if (!receiver) return ZOL_ERR_GENERIC;
    object_method_typed(receiver, selector, ac, av, nullptr);
    return ZOL_ERR_NONE;
}
