// SPDX-License-Identifier: GPL-3.0-or-later
/* Two patcher views side by side on one screen: the left one with a kept tinge over two boxes,
   the right one under its device-freeze screen. The pixels are checked at named places; the
   picture is also written to the PNG named by ZOL_VIEWEFFECTS_SHOT when that is set. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <cstdlib>

#include "zol_jcolor.h"

#include "ui/patcherview/overlays/TingeComponent.h"

namespace {

using textfield_fixture::TextfieldTest;

// Sets a theme colour for one test and puts the old one back.
struct HeldColour {
    HeldColour(const char *n, double r, double g, double b) : name(gensym(n))
    {
        had = jcolor_getcolor(name, saved, nullptr) == ZOL_ERR_NONE;
        const double c[4] = {r, g, b, 1.0};
        jcolor_define(name, c, nullptr, 0, nullptr, nullptr);
    }
    ~HeldColour()
    {
        if (had) jcolor_define(name, saved, nullptr, 0, nullptr, nullptr);
    }
    t_symbol *name;
    double saved[4] = {0, 0, 0, 0};
    bool had = false;
};

class EffectsPicture : public TextfieldTest {
protected:
    void TearDown() override
    {
        if (second) object_free(second);
        TextfieldTest::TearDown();
    }
    t_object *second = nullptr;
    HeldColour tingeColour{"patcher_tinge_object", 1.0, 0.55, 0.0};
};

TEST_F(EffectsPicture, KeptTingeBesideAFrozenView)
{
    t_object *a = boxOf("zptextbox", "first", 40, 40);
    t_object *b = boxOf("zptextbox", "second", 180, 140);
    t_atom refs[2];
    atom_setsym(&refs[0], object_attr_getsym(a, gensym("id")));
    atom_setsym(&refs[1], object_attr_getsym(b, gensym("id")));
    auto word = [](t_ptr_int n) { return reinterpret_cast<void *>(n); };
    auto *tinge = static_cast<TingeComponent *>(object_method(
        view, gensym("tinge"), word(2), refs, nullptr, word(0), word(0), word(1)));
    ASSERT_NE(nullptr, tinge);

    t_atom args[2];
    atom_setobj(&args[0], p);
    atom_setsym(&args[1], gensym(""));
    second = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
    ASSERT_NE(nullptr, second);
    PatcherComponent *frozen = reinterpret_cast<PatcherView *>(second)->canvas;
    frozen->setBounds(0, 0, 320, 240);
    frozen->setVisible(true);
    object_method(second, gensym("colors_changed"));
    object_method(second, gensym("devicestate"), word(2), word(1));
    canvas->setSize(320, 240);

    juce::Image left = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    juce::Image right = frozen->createComponentSnapshot(frozen->getLocalBounds(), true, 1.0f);
    // Named places: inside the tinge between the boxes, the empty corner outside it.
    const juce::Point<int> inside =
        canvas->getLocalArea(tinge->getParentComponent(), tinge->getBounds()).getCentre();
    const juce::Point<int> corner(310, 230);
    ASSERT_TRUE(canvas->getLocalBounds().contains(inside));
    const juce::Colour tinted = left.getPixelAt(inside.x, inside.y);
    const juce::Colour plain = left.getPixelAt(corner.x, corner.y);
    EXPECT_GT(tinted.getAlpha(), plain.getAlpha()) << "the kept tinge covers the space between the boxes";
    EXPECT_GT(tinted.getRed(), tinted.getBlue() + 60);
    const juce::Colour cover = right.getPixelAt(corner.x, corner.y);
    EXPECT_GT(cover.getAlpha(), 60) << "the freeze screen covers the view";
    EXPECT_GT(cover.getBlue(), cover.getRed() + 60);
    EXPECT_EQ(right.getPixelAt(corner.x, corner.y), right.getPixelAt(inside.x, inside.y))
        << "the frozen view shows no tinge";

    const char *path = std::getenv("ZOL_VIEWEFFECTS_SHOT");
    if (!path) return;
    juce::Image shot(juce::Image::ARGB, 660, 240, true);
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colours::white);  // the window's background under both
        g.drawImageAt(left, 0, 0);
        g.drawImageAt(right, 340, 0);
        // The box components paint no frame of their own here: outline where they are.
        g.setColour(juce::Colour(0xff555555));
        for (t_object *box : {a, b}) {
            BoxComponent *c = comp(box);
            g.drawRect(canvas->getLocalArea(c->getParentComponent(), c->getBounds()));
            if (BoxComponent *f = frozen->findBoxComponent(box))
                g.drawRect(frozen->getLocalArea(f->getParentComponent(), f->getBounds()).translated(340, 0));
        }
    }
    juce::File file(juce::String::fromUTF8(path));
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(shot, out);
}

}  // namespace
