// SPDX-License-Identifier: GPL-3.0-or-later
/* A recording owner for the window list, close and save tests: it answers the questions a
   window asks before closing ("forbidclose", "refcountoverride", "okclose") and about saving
   ("rawsave", "saveto", "getdeftype", "getdefext", "gettypelist"), holds the document
   attributes those read, frees its window on "close" as a patcher view does, and records
   every message it hears, in order. The plain kind lacks "hidewindow", "getnativewind",
   "rawsave" and "okclose". Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_object.h"
#include "zol_sysmem.h"

namespace close_owner {

// The t_object comes first, so that a pointer to this struct can serve as a t_object pointer and
// back. The kernel allocates it and no C++ constructor runs, which is why the fields are plain
// values and pointers and the list of lines lives in CloseOwner.
struct CloseOwnerObject {
    t_object ob;
    char dirty;
    // The five symbols are readable as attributes of the same names. CloseOwner starts them as the
    // empty symbol, not null.
    t_symbol *filename;
    t_symbol *name;
    t_symbol *title;
    t_symbol *filepath;
    t_symbol *savefilepath;
    t_object *patcher;
    // Returned as it is for "forbidclose"; the field after it does the same for
    // "refcountoverride". A test sets them before it closes the window.
    t_atom_long forbid;
    t_atom_long override;
    // Written into the caller's answer by "okclose", in place of what the caller had put there.
    int16_t okanswer;
    t_atom_long rawsaveflag;    // nonzero: "rawsave" decides, answering rawsaveresult
    t_atom_long rawsaveresult;
    t_atom_long savetoresult;
    t_fourcc deftype;
    void *nativewind;
    t_object *window;           // freed on "close"
    // Not owned: handed out by "getcomponent" and never freed here, so it must outlive the window
    // that shows it.
    juce::Component *frame;
    // Points to the list in CloseOwner; null turns recording off.
    std::vector<std::string> *heard;
    const char *tag;            // put before each line when set
    char noteactivate;          // records "activate" too
};

// With the tag "A", the line "rawsave" becomes "A rawsave". If several owners are pointed at one
// list, the tags tell them apart and the order between them can be checked.
inline void heard(CloseOwnerObject *x, const std::string &what)
{
    if (x->heard) x->heard->push_back(x->tag ? std::string(x->tag) + " " + what : what);
}

// Messages return a pointer, so a number is carried inside one. It goes through a pointer-sized
// integer first, and negative values keep their sign when the caller turns the pointer back.
inline void *co_answer(t_atom_long v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}

// The component goes out through the argument; the return value is null whether or not there is a
// frame.
inline void *co_getcomponent(CloseOwnerObject *x, juce::Component **out) noexcept
{
    if (out) *out = x->frame;
    return nullptr;
}

inline void *co_forbidclose(CloseOwnerObject *x) noexcept
{
    heard(x, "forbidclose");
    return co_answer(x->forbid);
}

// Answers without recording, so tests that compare whole lists need not expect a line for it. The
// getters for the component, the native window and the file types are silent too.
inline void *co_refcountoverride(CloseOwnerObject *x) noexcept
{
    return co_answer(x->override);
}

// Records the answer as the caller had set it, before overwriting it, so a test sees both the text
// and the proposed value: the text "doc" with 2 gives "okclose doc 2". The text may be null, but
// answer must point to a value.
inline void *co_okclose(CloseOwnerObject *x, const char *text, int16_t *answer) noexcept
{
    heard(x, std::string("okclose ") + (text ? text : "") + " " + std::to_string(*answer));
    *answer = x->okanswer;
    return nullptr;
}

// The line is recorded before the window goes, so it shows the dirty flag as it stood when the
// message came and precedes anything recorded while the window is being freed.
inline void *co_close(CloseOwnerObject *x) noexcept
{
    heard(x, std::string("close dirty ") + std::to_string(x->dirty));
    if (x->window) object_free(x->window);
    // Cleared so that CloseOwner::free() does not free the window a second time.
    x->window = nullptr;
    return nullptr;
}

inline void *co_hidewindow(CloseOwnerObject *x) noexcept
{
    heard(x, "hidewindow");
    return nullptr;
}

inline void *co_getnativewind(CloseOwnerObject *x, void **out) noexcept
{
    if (out) *out = x->nativewind;
    return nullptr;
}

// Silent unless noteactivate is set, so that tests about closing and saving are not filled with
// changes of focus.
inline void *co_activate(CloseOwnerObject *x, t_atom_long on) noexcept
{
    if (x->noteactivate) heard(x, "activate " + std::to_string(on));
    return nullptr;
}

// Gives two answers: the flag says whether the owner has dealt with the save, and the return value
// is its result. With rawsaveflag at 0 the result is still returned, but the flag tells the caller
// that it does not count.
inline void *co_rawsave(CloseOwnerObject *x, t_atom_long *flag) noexcept
{
    heard(x, "rawsave");
    if (flag) *flag = x->rawsaveflag;
    return co_answer(x->rawsaveresult);
}

// Writes no file; it only records its arguments and returns the prepared result. A name of
// "a.zpat" with path 3 and mark 1 gives "saveto a.zpat 3 1".
inline void *co_saveto(CloseOwnerObject *x, const char *name, t_atom_long path,
                       t_atom_long mark) noexcept
{
    heard(x, std::string("saveto ") + (name ? name : "") + " " + std::to_string(path) + " " +
                 std::to_string(mark));
    return co_answer(x->savetoresult);
}

inline void *co_getdeftype(CloseOwnerObject *x, t_fourcc *type) noexcept
{
    if (type) *type = x->deftype;
    return nullptr;
}

// The caller's buffer must have room for six characters: the five of the extension and the closing
// zero.
inline void *co_getdefext(CloseOwnerObject *, char *ext) noexcept
{
    if (ext) std::strcpy(ext, ".zpat");
    return nullptr;
}

// Answers with a list of one type, the same as "getdeftype" gives. The list is allocated anew on
// each call and belongs to the caller, since no pointer to it is kept here.
inline void *co_gettypelist(CloseOwnerObject *x, int16_t *count, t_fourcc **types) noexcept
{
    if (count) *count = 1;
    if (types) {
        *types = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
        if (*types) **types = x->deftype;
    }
    return nullptr;
}

inline void *co_processactive(CloseOwnerObject *x, t_atom_long active) noexcept
{
    heard(x, "processactive " + std::to_string(active));
    return nullptr;
}

inline void *co_refreshscrollbarmode(CloseOwnerObject *x) noexcept
{
    heard(x, "refreshscrollbarmode");
    return nullptr;
}

// Both classes are made at the first call, whichever kind is asked for, and then kept. The statics
// matter: the classes must be registered only once, however many owners a test makes.
inline t_class *close_owner_class(bool full)
{
    auto make = [](const char *classname, bool all) {
        t_class *c = class_new(classname, nullptr, nullptr, sizeof(CloseOwnerObject), nullptr, 0);
        class_addcodemethod(c, as_method(co_getcomponent), "getcomponent");
        class_addcodemethod(c, as_method(co_forbidclose), "forbidclose");
        class_addcodemethod(c, as_method(co_refcountoverride), "refcountoverride");
        class_addcodemethod(c, as_method(co_close), "close");
        class_addcodemethod(c, as_method(co_activate), "activate");
        class_addcodemethod(c, as_method(co_saveto), "saveto");
        class_addcodemethod(c, as_method(co_getdeftype), "getdeftype");
        class_addcodemethod(c, as_method(co_getdefext), "getdefext");
        class_addcodemethod(c, as_method(co_gettypelist), "gettypelist");
        // What the plain kind lacks. A window must cope with an owner that has no such method, so
        // these are left out altogether and not given empty versions. "processactive" and
        // "refreshscrollbarmode" are among them.
        if (all) {
            class_addcodemethod(c, as_method(co_okclose), "okclose");
            class_addcodemethod(c, as_method(co_hidewindow), "hidewindow");
            class_addcodemethod(c, as_method(co_getnativewind), "getnativewind");
            class_addcodemethod(c, as_method(co_rawsave), "rawsave");
            class_addcodemethod(c, as_method(co_processactive), "processactive");
            class_addcodemethod(c, as_method(co_refreshscrollbarmode), "refreshscrollbarmode");
        }
        // The attributes are tied to the fields by offset, so a value that a test writes through
        // operator-> is what a window reads as an attribute, and the other way round. The declared
        // type must match the field: "char" here, "symbol" and "object" below.
        class_addattr(c, attr_offset_new("dirty", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(CloseOwnerObject, dirty)));
        struct Sym {
            const char *attribute;
            size_t offset;
        };
        for (const Sym &s : {Sym{"filename", offsetof(CloseOwnerObject, filename)},
                             Sym{"name", offsetof(CloseOwnerObject, name)},
                             Sym{"title", offsetof(CloseOwnerObject, title)},
                             Sym{"filepath", offsetof(CloseOwnerObject, filepath)},
                             Sym{"savefilepath", offsetof(CloseOwnerObject, savefilepath)}})
            class_addattr(c, attr_offset_new(s.attribute, gensym("symbol"), 0, nullptr, nullptr,
                                             static_cast<int32_t>(s.offset)));
        class_addattr(c, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(CloseOwnerObject, patcher)));
        // Registered under "nobox", the same name space from which open() makes the window.
        class_register(gensym("nobox"), c);
        return c;
    };
    static t_class *const full_class = make("zpcloseowner", true);
    static t_class *const plain_class = make("zpcloseownerplain", false);
    return full ? full_class : plain_class;
}

/* An owner with its window, both freed at the end unless closed before. */
class CloseOwner {
public:
    // The owner starts without a window; open() makes that. The object gets a pointer to this
    // instance's list, so a CloseOwner must stay where it is, and copying is ruled out below.
    explicit CloseOwner(bool full = true)
    {
        self = static_cast<CloseOwnerObject *>(object_alloc(close_owner_class(full)));
        self->heard = &lines;
        // Empty symbols and not null pointers, so that whoever reads these attributes gets a real
        // symbol even when the test has set nothing.
        for (t_symbol **s : {&self->filename, &self->name, &self->title, &self->filepath,
                             &self->savefilepath})
            *s = gensym("");
        self->deftype = ZOL_FOURCC('J', 'S', 'O', 'N');
    }
    ~CloseOwner() { free(); }
    CloseOwner(const CloseOwner &) = delete;
    CloseOwner &operator=(const CloseOwner &) = delete;
    /* Makes its window (hidden); null when it could not. */
    t_object *open()
    {
        // The window gets its owner as its one creation argument. The result overwrites the stored
        // pointer, so open() is for an owner with no window at the time.
        t_atom a;
        atom_setobj(&a, &self->ob);
        self->window =
            static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        return self->window;
    }
    // The window goes first, while the owner it was made with still exists. Calling this twice
    // does no harm: self is null after the first time, so the destructor has nothing left to do.
    // After that object() and window() give null, and operator-> must not be used.
    void free()
    {
        if (!self) return;
        if (self->window) object_free(self->window);
        object_free(self);
        self = nullptr;
    }
    t_object *object() const { return self ? &self->ob : nullptr; }
    t_object *window() const { return self ? self->window : nullptr; }
    CloseOwnerObject *operator->() const { return self; }
    // Hands over the lines heard so far and leaves the list empty, so the next call gives only
    // what came after this one.
    std::vector<std::string> take()
    {
        std::vector<std::string> got;
        got.swap(lines);
        return got;
    }
    // Must be there as long as the object, which records into it. The destructor's body frees the
    // object before the members are destroyed, so lines recorded during that last step still have
    // a place to go.
    std::vector<std::string> lines;

private:
    CloseOwnerObject *self;
};

}  // namespace close_owner
