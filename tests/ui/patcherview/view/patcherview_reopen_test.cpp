// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher saved and reopened draws its cords exactly as before: two cords of different
   colours leave one outlet, made one after the other, so where they overlap the later one lies
   on top; the patcher is written as its file text, a new patcher is made from that text and
   shown in a new view of the same size, and the two canvas snapshots are the same pixel for
   pixel, each cord's drawn bounds the same. Writing the reopened patcher gives the same text
   again, twice. The pictures go to <prefix>before.png and <prefix>after.png when
   ZOL_REOPEN_SHOT names a prefix. */
#include "support/gui/same_pixels.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <cstdlib>
#include <string>

#include "patcher/document/jpatcher_internal.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_dictionary.h"
#include "zol_json.h"
#include "zol_patcher.h"

namespace {
namespace patcherview_reopen_test {

using textfield_fixture::TextfieldTest;

std::string written_text(t_object *patcher)
{
    t_dictionary *d = dictionary_new();
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_appendtodictionary(patcher, d));
    t_jsonwriter *writer = jsonwriter_new();
    t_handle text = nullptr;  // the writer's own
    object_method(writer, gensym("writedictionary"), d);
    object_method(writer, gensym("getoutput"), &text);
    std::string out = text && *text ? *text : "";
    object_free(writer);
    object_free(d);
    return out;
}

/* A second view, of a patcher made from file text, on screen at the first one's place. */
class ReopenedView {
public:
    ReopenedView(t_object *patcher, juce::Rectangle<int> bounds)
    {
        t_atom a[2];
        atom_setobj(&a[0], patcher);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        if (!view) return;
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        top = canvas->getTopLevelComponent();
        if (!top->isOnDesktop()) {
            top->addToDesktop(0);
            ownsWindow = true;
        }
        top->setBounds(bounds);
        if (top != canvas) canvas->setBounds(top->getLocalBounds());
        top->setVisible(true);
        canvas->setVisible(true);
        object_attr_setlong(view, gensym("locked"), 0);
    }
    ~ReopenedView()
    {
        if (ownsWindow && top) top->removeFromDesktop();
        if (view) object_free(view);
    }
    ReopenedView(const ReopenedView &) = delete;
    ReopenedView &operator=(const ReopenedView &) = delete;

    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    bool ownsWindow = false;
};

juce::Image picture(PatcherComponent *canvas, const char *name)
{
    for (BoxComponent *c : canvas->getBoxComponents()) c->invalidateLayers();
    const juce::Image image = canvas->createComponentSnapshot(canvas->getLocalBounds());
    if (const char *prefix = std::getenv("ZOL_REOPEN_SHOT")) {
        juce::File file(juce::String::fromUTF8(prefix) + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (out.openedOk()) juce::PNGImageFormat().writeImageToStream(image, out);
    }
    return image;
}

using ReopenedPatcher = TextfieldTest;

TEST_F(ReopenedPatcher, DrawsItsCordsAsBeforeAndSavesTheSameText)
{
    using patcher_fixture::make_box;
    t_object *source = make_box(p, "zptest from", 60, 40);
    t_object *near = make_box(p, "zptest near", 90, 200);
    t_object *far = make_box(p, "zptest far", 300, 210);
    ASSERT_TRUE(source && near && far);
    for (t_object *b : {source, near, far})
        if (!comp(b)) canvas->addBoxComponent(b);
    // Made in this order: the cord to "far" is the later one, drawn over the first.
    const double first[4] = {0.9, 0.1, 0.1, 1.0}, later[4] = {0.1, 0.2, 0.9, 1.0};
    jpatcher_connectboxes(p, source, 0, near, 0);
    object_attr_setdouble_array(jpatcher_get_firstline(p), gensym("patchlinecolor"), 4, first);
    jpatcher_connectboxes(p, source, 0, far, 0);
    object_attr_setdouble_array(jpatcher_get_firstline(p), gensym("patchlinecolor"), 4, later);
    for (t_object *l = jpatcher_get_firstline(p); l; l = jpatchline_get_nextline(l))
        if (!canvas->findCordComponent(l)) canvas->addCordComponent(l);
    const juce::Image before = picture(canvas, "before");
    const std::string text = written_text(p);
    ASSERT_FALSE(text.empty());

    t_object *reopened = from_text(text);
    ASSERT_NE(nullptr, reopened);
    ReopenedView again(reopened, top->getBounds());
    ASSERT_NE(nullptr, again.view);
    const juce::Image after = picture(again.canvas, "after");
    EXPECT_EQ(0, differing_pixels(before, after)) << "pixels that differ after the reopen";

    // Each cord keeps its drawn place, found by its ends' box ids.
    int cords = 0;
    for (t_object *l = jpatcher_get_firstline(reopened); l; l = jpatchline_get_nextline(l)) {
        t_object *end = static_cast<t_object *>(object_attr_getobj(l, gensym("box2")));
        t_symbol *id = end ? jbox_get_id(end) : nullptr;
        t_object *was = nullptr;
        for (t_object *m = jpatcher_get_firstline(p); m; m = jpatchline_get_nextline(m)) {
            auto *other = static_cast<t_object *>(object_attr_getobj(m, gensym("box2")));
            if (other && jbox_get_id(other) == id) was = m;
        }
        ASSERT_NE(nullptr, was);
        CordComponent *now = again.canvas->findCordComponent(l);
        CordComponent *then = canvas->findCordComponent(was);
        ASSERT_TRUE(now && then);
        EXPECT_EQ(then->getBounds(), now->getBounds()) << id->s_name;
        ++cords;
    }
    EXPECT_EQ(2, cords);

    for (int write = 0; write < 2; ++write) {
        SCOPED_TRACE("write " + std::to_string(write + 1));
        EXPECT_EQ(text, written_text(reopened));
    }
}

}  // namespace patcherview_reopen_test
}  // namespace
