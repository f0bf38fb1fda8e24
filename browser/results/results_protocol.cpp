// SPDX-License-Identifier: GPL-3.0-or-later
/* Message names of the results protocol and the drag its lists and grids start. */
#include "browser/results/results_protocol.h"

#include <cstdio>

#include "patcher/document/drag/jdrag.h"

t_symbol *ResultsMessageNames::name(t_symbol *prefix, const char *suffix)
{
    t_symbol *key = gensym(suffix);
    auto found = names.find(key);
    if (found != names.end()) return found->second;
    char text[512];
    std::snprintf(text, sizeof text, "%s_%s", prefix && prefix->s_name ? prefix->s_name : "",
                  suffix);
    t_symbol *made = gensym(text);
    names.emplace(key, made);
    return made;
}

juce::String results_dragdescription(const std::vector<t_object *> &objects)
{
    bool any = false;
    for (t_object *o : objects) any = any || o;
    if (!any) return {};
    t_object *drag = jdrag_get();
    if (!drag) return {};
    jdrag_reset(drag);
    for (t_object *o : objects)
        if (o) jdrag_additem(drag, o, JDRAG_ITEM_KEPT);
    return juce::String(jdrag_pointerstring(drag));
}
