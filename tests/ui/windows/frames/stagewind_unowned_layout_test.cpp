// SPDX-License-Identifier: GPL-3.0-or-later
/* A host component whose owner is gone keeps its bounds: laying out again or attaching does
   nothing, in both forms, while the object's own component, which has its owner, follows the
   same device rectangles. */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "support/test_class.h"
#include "ui/windows/frames/StageDeviceComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {
namespace stagewind_unowned_test {

// Compares a component built without an owner with the one a "stagewind" object makes for itself.
// The fixture registers a small owner that has just a zoom factor, and make() keeps one object at
// a time, which must be freed before the next is made. For each form the test sends the device
// rectangles to the object, then lays out and attaches an ownerless component built on the same
// object and checks that nothing about it changed.
struct Owner {
    t_object ob;
    double zoomfactor;
};

t_class *owner_class()
{
    static t_class *c = test_class_new("tst_stagewind_unowned_owner", sizeof(Owner), [](t_class *k) {
        class_addattr(k, attr_offset_new("zoomfactor", gensym("float64"), 0, nullptr, nullptr,
                                         offsetof(Owner, zoomfactor)));
    });
    return c;
}

class StagewindUnowned : public testing::Test {
protected:
    void SetUp() override
    {
        stagewind_initclass();
        owner = static_cast<t_object *>(object_alloc(owner_class()));
        object_register(gensym("nobox"), symbol_unique(), owner);
    }
    // The object goes before the owner it was made for; it is null when the test has already freed
    // it.
    void TearDown() override
    {
        if (stagewind) object_free(stagewind);
        object_unregister(owner);
        object_free(owner);
    }
    t_object *make(t_atom_long viewform)
    {
        t_atom args[2];
        atom_setobj(&args[0], owner);
        atom_setlong(&args[1], viewform);
        // Overwrites the stored pointer without freeing the object before it, so the caller frees
        // that one first.
        stagewind = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("stagewind"), 2, args));
        return stagewind;
    }
    void setRects(const std::vector<t_atom_long> &values)
    {
        std::vector<t_atom> atoms(values.size());
        for (size_t i = 0; i < values.size(); ++i) atom_setlong(&atoms[i], values[i]);
        object_attr_setvalueof(stagewind, gensym("devicerects"), int32_t(atoms.size()),
                               atoms.data());
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *owner = nullptr;
    t_object *stagewind = nullptr;
};

TEST_F(StagewindUnowned, LayingOutOrAttachingWithoutOwnerKeepsTheBounds)
{
    struct Case {
        const char *name;
        t_atom_long viewform;
    };
    const Case cases[] = {{"window form", 0}, {"view form", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, make(c.viewform));
        setRects({10, 20, 300, 200, 0, 50, 300, 150});
        // The owned component followed the rectangles: the device size is not the fixed one.
        StageDeviceComponent *owned = stagewind_component(stagewind);
        ASSERT_NE(nullptr, owned);
        // 300 is the third of the eight values, the device width, and both forms take it over
        // here.
        EXPECT_EQ(300, owned->getWidth());

        std::unique_ptr<StageDeviceComponent> unowned;
        if (c.viewform)
            unowned = std::make_unique<StageDeviceViewComponent>(stagewind, nullptr);
        else
            unowned = std::make_unique<StageDeviceWindowComponent>(stagewind, nullptr);
        // Differs from the device rectangles in position and size, so following them would show.
        const juce::Rectangle<int> fixed(5, 6, 40, 30);
        unowned->setBounds(fixed);
        unowned->updateLayout();
        EXPECT_EQ(fixed, unowned->getBounds());
        unowned->attach(nullptr);
        EXPECT_EQ(fixed, unowned->getBounds());
        EXPECT_EQ(nullptr, unowned->getContent());
        EXPECT_FALSE(unowned->isOnDesktop());
        // Destroyed before the object it was built on is freed.
        unowned.reset();

        object_free(stagewind);
        // Cleared so that TearDown does not free the last object again.
        stagewind = nullptr;
    }
}

}  // namespace stagewind_unowned_test
}  // namespace
