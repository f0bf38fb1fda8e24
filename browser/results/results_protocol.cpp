// SPDX-License-Identifier: GPL-3.0-or-later
/* Message names of the results protocol and the drag its lists and grids start. */
#include "browser/results/results_protocol.h"

#include <cstdio>

#include "graphics/context/jgraphics_toolkit.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_atom.h"
#include "zol_jgraphics.h"
#include "zol_sysmem.h"

// Supplies the steps that list and grid boxes share: building message names, describing a drag,
// drawing text, converting selections to and from atoms, and finding a controller or placing a
// component. Apart from the name cache, which belongs to its object, and the process-wide drag,
// the functions keep no state between calls. Component ownership passes from caller to view only
// when the view accepts.
t_symbol *ResultsMessageNames::name(t_symbol *prefix, const char *suffix)
{
    // The cache is keyed by the suffix alone, so the prefix counts only on a miss: "results" and
    // "count" would give "results_count".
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
    // Looked through before the drag is touched, because a reset would wipe what the shared drag
    // already carries.
    for (t_object *o : objects) any = any || o;
    if (!any) return {};
    t_object *drag = jdrag_get();
    if (!drag) return {};
    jdrag_reset(drag);
    for (t_object *o : objects)
        if (o) jdrag_additem(drag, o, JDRAG_ITEM_KEPT);
    return juce::String(jdrag_pointerstring(drag));
}

void results_drawtext(juce::Graphics &g, const juce::String &text, const char *family, bool bold,
                      double size, juce::Rectangle<int> area, int32_t justification,
                      int32_t flags, juce::Colour colour)
{
    if (text.isEmpty() || area.isEmpty()) return;
    t_jfont *font = jfont_create(family && family[0] ? family : "Arial", 0, bold ? 1 : 0, size);
    t_jtextlayout *layout = font ? jtextlayout_create() : nullptr;
    // The context starts at g's origin and the text is placed at the area's own position, so it
    // must reach the area's far corner: an area at 10, 5 of 100 by 20 needs 110 by 25.
    t_jgraphics *context =
        layout ? jgraphics_create_for_graphics(g, nullptr, double(area.getRight()),
                                               double(area.getBottom()))
               : nullptr;
    if (context) {
        jtextlayout_set(layout, text.toRawUTF8(), font, area.getX(), area.getY(), area.getWidth(),
                        area.getHeight(), justification, flags);
        const double rgba[4] = {colour.getFloatRed(), colour.getFloatGreen(),
                                colour.getFloatBlue(), colour.getFloatAlpha()};
        jtextlayout_settextcolor(layout, rgba);
        jtextlayout_draw(layout, context);
        jgraphics_destroy(context);
    }
    jtextlayout_destroy(layout);
    jfont_destroy(font);
}

t_zol_err results_selection_get(const juce::SparseSet<int> &selection, int32_t *ac, t_atom **av)
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    const int32_t count = int32_t(selection.size());
    // Too small a caller's array is refused before anything is written. For rows 2 and 5, a null
    // *av gets two new atoms, which become the caller's, and *ac becomes 2.
    if (*av && *ac < count) return ZOL_ERR_GENERIC;
    if (!*av && count > 0) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(count)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    for (int32_t i = 0; i < count; ++i) atom_setlong(&(*av)[i], selection[int(i)]);
    *ac = count;
    return ZOL_ERR_NONE;
}

juce::SparseSet<int> results_selection_of(int32_t ac, const t_atom *av, int count)
{
    juce::SparseSet<int> wanted;
    for (int32_t i = 0; i < ac && av; ++i) {
        const t_atom_long at = atom_getlong(&av[i]);
        // The range test comes before the narrowing to int. The range is half open, so 3 adds {3,
        // 4}, and a repeated index adds nothing.
        if (at >= 0 && at < count) wanted.addRange({int(at), int(at) + 1});
    }
    return wanted;
}

t_object *results_controllerof(t_symbol *name)
{
    return name && name->s_name && name->s_name[0] ? name->s_thing : nullptr;
}

juce::Component *results_handtoview(t_object *view, t_object *box,
                                    std::unique_ptr<juce::Component> made)
{
    if (!view || !made) return nullptr;
    juce::Component *viewComponent = nullptr;
    if (zgetfn(view, gensym("getcomponent")))
        object_method(view, gensym("getcomponent"), &viewComponent);
    made->setVisible(true);
    // A non-null answer means refusal: made still owns the component and deletes it on return.
    if (object_method(view, gensym("setcontainedcomponent"), box, made.get()) != nullptr)
        return nullptr;
    // Released only after acceptance, since the view now deletes it; keeping it in made would
    // delete it twice.
    return made.release();
}
