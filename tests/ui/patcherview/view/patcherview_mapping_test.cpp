// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view enters and leaves mapping mode for MIDI or keys, keeps the learning-focus box
   only while mapping, and answers the messages it keeps without work with nothing. */
#include <gtest/gtest.h>

#include "tests/ui/patcherview/textedit/textfield_fixture.h"

namespace {

using textfield_fixture::TextfieldTest;

class ViewMapping : public TextfieldTest {
protected:
    // The flag is cast to a pointer because object_method passes its arguments as pointer-sized
    // words. The mode goes as a symbol, and the cases also try a name that is neither "midi" nor
    // "key".
    void enable(t_ptr_int flag, const char *mode)
    {
        object_method(view, gensym("mappingenabled"), reinterpret_cast<void *>(flag),
                      gensym(mode), nullptr);
    }
    t_atom_long byte() { return object_attr_getlong(view, gensym("ismappingenabled")); }
};

TEST_F(ViewMapping, ModeSymbolChoosesTheMappingByte)
{
    struct Case { t_ptr_int flag; const char *mode; t_atom_long want; bool overlay; };
    const Case cases[] = {
        {1, "midi", 1, true}, {1, "key", 2, true}, {0, "midi", 0, false},
        {1, "other", 0, false}, {0, "key", 0, false},
    };
    // One view serves all the cases in order, so each call starts from the state the last one
    // left: the byte goes 1, 2, 0 and then stays 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + std::to_string(c.flag));
        enable(c.flag, c.mode);
        EXPECT_EQ(c.want, byte());
        EXPECT_EQ(c.overlay, canvas->getViewport()->getOverlay()->isVisible());
    }
}

TEST_F(ViewMapping, LearningFocusLivesOnlyInMappingMode)
{
    t_object *box = boxOf("zptextbox", "learn");
    EXPECT_EQ(t_ptr_int(-1), reinterpret_cast<t_ptr_int>(
                                 object_method(view, gensym("setlearningfocusbox"), box)));
    // The refused box must not be stored either, so the getter is asked as well as the -1 answer
    // checked.
    EXPECT_EQ(nullptr, object_method(view, gensym("getlearningfocusbox")));
    enable(1, "midi");
    object_method(view, gensym("setlearningfocusbox"), box);
    EXPECT_EQ(box, object_method(view, gensym("getlearningfocusbox")));
    object_method(view, gensym("repaintlearningfocusbox"));
    // A null box clears the focus while mapping stays on.
    object_method(view, gensym("setlearningfocusbox"), nullptr);
    EXPECT_EQ(nullptr, object_method(view, gensym("getlearningfocusbox")));
    object_method(view, gensym("setlearningfocusbox"), box);
    enable(0, "midi");
    // Mapping is entered again before the getter is asked, so null shows that the box was dropped
    // and not just withheld while mapping was off.
    enable(1, "key");
    EXPECT_EQ(nullptr, object_method(view, gensym("getlearningfocusbox")))
        << "leaving mapping mode lets the focus go";
    enable(0, "key");
}

TEST_F(ViewMapping, EmptyBodiedMessagesAnswerNothingAndChangeNothing)
{
    t_object *box = boxOf("zptextbox", "still");
    canvas->getSelectedBoxes().addToSelection(comp(box));
    for (const char *name :
         {"listtransforms", "listboxtransform", "listgeneralhelp", "listprototypes",
          "saveboxprototype", "listboxprototype", "applyboxprototype", "boxcontextitems",
          "listboxcontextitems", "toolbarclick", "atbclick"}) {
        SCOPED_TRACE(name);
        // Checked first, since a null answer proves something only if the view has a method for
        // the name.
        ASSERT_TRUE(zgetfn(view, gensym(name)) != nullptr) << "the message is registered";
        EXPECT_EQ(nullptr, object_method(view, gensym(name), box, box));
        EXPECT_EQ(1, canvas->getSelectedBoxes().getNumSelected());
    }
}

}  // namespace
