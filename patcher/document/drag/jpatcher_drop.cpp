// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher as a drop target: which actions it offers for what is dragged, and the drag
   messages its views send. What is offered follows one ordered table of rules over the drag's
   roles (patchers of the box namespace) or a short one (patchers of other class namespaces);
   the first rule that matches decides. A locked view offers only the module rows. The drag in
   progress is kept under "###dropitem###" only while a drop runs. Main thread. */
#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/document/drag/jdrag.h"
#include "patcher/document/drag/jpatcher_drop_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_keys.h"
#include "zol_strutil.h"
#include "zol_translation.h"

namespace {

// Answering acceptsdrag picks one table of rows and adds every row to the drag as an action: a
// handler message name, a translated description and an optional data symbol. The messages that
// follow read that list of actions: dragenter and dragmove look at its count to light the view,
// and dragdrop has jdrag_process_drop carry it out. couldacceptdrag reuses the same rule choice
// with the lock lifted and dragprobe set, so it learns the answer without adding actions. Handlers
// are tied to rows by message name alone, so a name here has to match the one registered on the
// patcher class. The snippet hooks are one shared record, also read by the file handlers.
struct Row {
    const char *handler, *description, *data;
};

// Zeroed at start because it has static storage, so a hook that was never set is null and each
// call here tests its pointer first.
t_jdrag_snippethooks snippets;

// Chosen when the attribute's owner has a getformat method. The empty last row, here and in the
// other tables, has a null handler, which is what stops the loop in add_rows; a table without it
// would be read past its end.
const Row attr_format_rows[] = {
    {"drag_attr_attrui", "Create an attrui object with this attribute", nullptr},
    {"drag_attr_dollarargs", "Create a message box with this attribute", nullptr},
    {"drag_attr_values", "Create a message box with this attribute's current values", nullptr},
    {}};
const Row attr_rows[] = {
    {"drag_attr_attrui", "Create an attrui object with this attribute", nullptr},
    {"drag_attr_noargs", "Create a message box with this attribute name", nullptr},
    {}};
const Row message_rows[] = {
    {"drag_message", "Create a message box with this message name", nullptr}, {}};
const Row patcher_rows[] = {
    {"drag_patcher_abstraction", "Create an instance of %s as an abstraction", nullptr},
    {"drag_patcher_subpatcher", "Create a subpatcher with the contents of %s", nullptr},
    {"drag_patcher_insert", "Insert the contents of %s into the patcher", nullptr},
    {"drag_patcher_bpatcher", "Create a bpatcher with the contents of %s", nullptr},
    {"drag_patcher_open", "Open %s in a new window", nullptr},
    {}};
const Row dictionary_rows[] = {
    {"drag_patcher_dictionary", "Insert the contents into the patcher", nullptr}, {}};
const Row object_rows[] = {{"drag_object_new", "Create a new instance of %s", nullptr}, {}};
const Row prototype_rows[] = {
    {"drag_prototype", "Create a new instance of the %s prototype", nullptr}, {}};
const Row clipping_rows[] = {
    {"drag_clipping_patcher", "Insert the contents of %s into the patcher", nullptr}, {}};
const Row snippet_rows[] = {
    {"drag_snippet", "Insert the contents of %s into the patcher", nullptr}, {}};
// The third field travels with the action to the handler as its data symbol. For drag_file_message
// it becomes the message name, so "read" with photo.png makes a box saying read photo.png. The
// other handlers here get null.
const Row image_rows[] = {
    {"drag_image_stillimage", "Create an stillimage object that loads %s", nullptr},
    {"drag_image_embedded", "Create an embedded image from %s", nullptr},
    {"drag_file_message", "Create a message box with 'read %s'", "read"},
    {}};
const Row audio_rows[] = {
    {"drag_audiofile_sound", "Create a playlist~ object with %s", nullptr},
    {"drag_audiofile_sfplay", "Create an sfplay~ object with %s", nullptr},
    {"drag_audiofile_buffer", "Create a buffer~ object with %s", nullptr},
    {"drag_file_message", "Create a message box with 'open %s'", "open"},
    {}};
const Row pfft_rows[] = {{"drag_patcher_pfft", "Create a pfft~ object with %s", nullptr}, {}};
const Row poly_rows[] = {{"drag_patcher_poly", "Create a poly~ object with %s", nullptr}, {}};
const Row plugin_rows[] = {
    {"drag_audioplugin_vst", "Create a vst~ object with %s", nullptr},
    {"drag_file_message", "Create a message box with 'plug %s'", "plug"},
    {}};
const Row movie_rows[] = {
    {"drag_movie_playlist", "Create a vyx.playlist object with %s", nullptr},
    {"drag_movie_qtmovie", "Create an vyx.movie object that loads %s", nullptr},
    {"drag_movie_imovie", "Create an imovie object with %s", nullptr},
    {"drag_file_message", "Create a message box with 'read %s'", "read"},
    {}};
const Row script_rows[] = {
    {"drag_javascript_scriptobjui", "Create a scriptobjui object that loads %s", nullptr},
    {"drag_javascript_scriptobj", "Create a scriptobj object that loads %s", nullptr},
    {}};
const Row text_rows[] = {
    {"drag_text_text", "Create a text object that loads %s", nullptr},
    {"drag_file_message", "Create a message box with 'read %s'", "read"},
    {}};
const Row shader_rows[] = {
    {"drag_shader_slab", "Create a vyx.gl.slab object that loads %s", nullptr},
    {"drag_shader_shader", "Create a vyx.gl.shader object that loads %s", nullptr},
    {}};
const Row pass_rows[] = {{"drag_pass", "Create a vyx.gl.pass object that loads %s", nullptr}, {}};
const Row model_rows[] = {
    {"drag_model", "Create a vyx.gl.model object that loads %s", nullptr}, {}};
const Row material_rows[] = {
    {"drag_material", "Create a vyx.gl.material object that loads %s", nullptr}, {}};
const Row qubdsp_rows[] = {{"drag_qubdsp", "Create a qub~ object with %s", nullptr}, {}};
const Row qubvyx_rows[] = {{"drag_qubvyx", "Create a vyx.qub object with %s", nullptr}, {}};
const Row stage_rows[] = {{"drag_zolforstage", "Create an azod~ object with %s", nullptr}, {}};
const Row webpage_rows[] = {
    {"drag_webpage_jweb", "Create a web browser object that loads %s", nullptr}, {}};
const Row playlist_rows[] = {
    {"drag_dict_playlist", "Create a playlist object with %s", nullptr}, {}};
const Row folder_rows[] = {
    {"drag_folder_umenu", "Create a umenu object populated with the contents of %s", nullptr},
    {"drag_folder_folder", "Create a folder object that loads %s", nullptr},
    {}};
const Row file_rows[] = {
    {"drag_file_message", "Create a message box with 'read %s'", "read"}, {}};
const Row color_rows[] = {
    {"drag_color_bg", "Set the background color", nullptr},
    {"drag_color_editingbg", "Set the editing background color", nullptr},
    {}};
const Row url_rows[] = {{"drag_url", "Do something with this URL", nullptr}, {}};
const Row module_rows[] = {
    {"drag_module", "Insert the contents of %s in module mode", nullptr}, {}};
const Row patchermodule_rows[] = {
    {"drag_patchermodule", "Create a bpatcher with %s in module mode", nullptr}, {}};

// The roles that decide alone, in the order of the ordinary table.
struct RoleRule {
    // A null also means the rule has one role only; has_role answers false for it.
    const char *role, *also;
    const Row *rows;
};
const RoleRule plain_roles[] = {
    {"patcher", "helpfile", patcher_rows}, {"patcherdictionary", nullptr, dictionary_rows},
    {"object", nullptr, object_rows},      {"prototype", nullptr, prototype_rows},
    {"clipping", nullptr, clipping_rows},
};
// Order matters, since the first match returns. A drag with both the textfile and shader roles is
// offered the text rows, because textfile stands earlier.
const RoleRule file_roles[] = {
    {"imagefile", "vectorimagefile", image_rows},
    {"audiofile", nullptr, audio_rows},
    {"pfft_patcher", nullptr, pfft_rows},
    {"poly_patcher", nullptr, poly_rows},
    {"audioplugin", nullptr, plugin_rows},
    {"moviefile", nullptr, movie_rows},
    {"javascript", nullptr, script_rows},
    {"textfile", nullptr, text_rows},
    {"shader", nullptr, shader_rows},
    {"pass", nullptr, pass_rows},
    {"model", nullptr, model_rows},
    {"material", nullptr, material_rows},
    {"qubdsp", nullptr, qubdsp_rows},
    {"qubvyx", nullptr, qubvyx_rows},
    {"zolforstage", nullptr, stage_rows},
    {"webpage", nullptr, webpage_rows},
};

// The null test comes first so that gensym is not called with a null name for rules that have no
// second role.
bool has_role(t_object *drag, const char *role)
{
    return role && jdrag_matchdragrole(drag, gensym(role), 1);
}

bool rule_matches(t_object *drag, const RoleRule &r)
{
    return has_role(drag, r.role) || has_role(drag, r.also);
}

// With no accepts hook set, every snippet is refused.
bool snippet_accepted(t_object *patcher, t_object *drag)
{
    return snippets.accepts && snippets.accepts(patcher, drag);
}

bool url_accepted(t_object *patcher, t_object *drag)
{
    return snippets.acceptsurl && snippets.acceptsurl(patcher, drag, 0);
}

// The rules after the snippet one: folders, files, colours, addresses.
const Row *tail_rules(t_object *patcher, t_object *drag)
{
    // The order settles drags with several roles: one that is both folder and file gets the umenu
    // and folder rows, not the message box. An address also needs the consent of the acceptsurl
    // hook, and without that hook it is refused.
    if (has_role(drag, "folder")) return folder_rows;
    if (has_role(drag, "file")) return file_rows;
    if (has_role(drag, "color")) return color_rows;
    if (has_role(drag, "url") && url_accepted(patcher, drag)) return url_rows;
    return nullptr;
}

// The name less its first character names a registered dictionary.
bool names_dictionary(const std::string &name)
{
    // Two characters are the least that leave a name once the first is dropped; a shorter one
    // would look up the empty symbol.
    if (name.size() < 2) return false;
    auto *d = static_cast<t_object *>(
        object_findregistered(gensym("dictionary"), gensym(name.c_str() + 1)));
    // The class is checked as well, so a registered object of another class found under that name
    // does not count as a dictionary.
    return d && object_classname(d) == gensym("dictionary");
}

// The argument is both read and changed: it arrives as the first item's name and leaves as the
// text that fills %s in the descriptions. It is cleared for attributes and messages, whose rows
// have no %s, and loses its first character for a dictionary.
const Row *ordinary_rules(t_object *patcher, t_object *drag, std::string &argument)
{
    if (has_role(drag, "attribute")) {
        t_object *owner = jdrag_getobject(drag, 0);
        argument.clear();
        // A drag without an owner object gets the shorter table, as does an owner without
        // getformat.
        return owner && zgetfn(owner, gensym("getformat")) ? attr_format_rows : attr_rows;
    }
    if (has_role(drag, "message")) {
        argument.clear();
        return message_rows;
    }
    for (const RoleRule &r : plain_roles)
        if (rule_matches(drag, r)) return r.rows;
    if (has_role(drag, "snippetfile")) {
        // A refused snippet file skips the file roles and the dictionary test and goes straight to
        // the tail. If it also has the file role it is still offered the 'read' message box, but
        // the textfile rows are not considered.
        if (snippet_accepted(patcher, drag)) return snippet_rows;
        return tail_rules(patcher, drag);
    }
    for (const RoleRule &r : file_roles)
        if (rule_matches(drag, r)) return r.rows;
    // Tested after the file roles, so an item with a known file role keeps its own rows even if
    // its name, less one character, matches a dictionary. For an argument "xsongs" with a
    // dictionary "songs", the description then shows "songs".
    if (names_dictionary(argument)) {
        argument.erase(0, 1);
        return playlist_rows;
    }
    return tail_rules(patcher, drag);
}

// Rules for a patcher whose class namespace is neither empty nor "box". The plain file, folder,
// image and colour rules do not apply here, and a drag that matches nothing gets null, which
// acceptsdrag turns into a refusal.
const Row *restricted_rules(t_jpatcher *x, t_object *drag, const std::string &name)
{
    t_symbol *ns = x->classnamespace;
    // The class must exist in this patcher's own namespace. When it does not, the drag is not
    // refused yet but goes on to the rules below.
    if (has_role(drag, "object") && class_findbyname(ns, gensym(name.c_str())))
        return object_rows;
    if (has_role(drag, "clipping")) return clipping_rows;
    // Unlike in the ordinary rules, a refused snippet ends the search here. The same holds for a
    // refused address.
    if (has_role(drag, "snippetfile"))
        return snippet_accepted(&x->ob, drag) ? snippet_rows : nullptr;
    if (has_role(drag, "url")) return url_accepted(&x->ob, drag) ? url_rows : nullptr;
    if (ns == gensym("dsp.qub") && has_role(drag, "qubdsp")) return qubdsp_rows;
    if (ns == gensym("vyx.qub") && has_role(drag, "qubvyx")) return qubvyx_rows;
    return nullptr;
}

// Each action runs once per dragged item: three files dropped make three boxes. A drag that
// collects roles records the handlers instead.
void add_rows(t_jpatcher *x, t_object *drag, const Row *rows, const std::string &argument)
{
    // A probe only needs to know whether some table matched, so it leaves before the drag is
    // touched.
    if (x->dragprobe) return;
    for (const Row *r = rows; r->handler; ++r) {
        char text[2048];
        // The description is translated first and filled afterwards, so the translation is looked
        // up by the text that still holds %s. The argument comes from item 0, so a drag of three
        // files shows the first one's name.
        jdrag_filldescription(text, sizeof text, symbol_tr(gensym(r->description))->s_name,
                              argument.c_str(), "");
        jdrag_add_peritem(drag, &x->ob, gensym(r->handler), text,
                          r->data ? gensym(r->data) : nullptr);
    }
}

// A given view's own lock decides, even when the patcher's flag differs. The patcher's flag counts
// only when there is no view.
bool view_locked(t_jpatcher *x, t_object *view)
{
    return view ? object_attr_getlong(view, gensym("locked")) != 0 : x->locked != 0;
}

// Answers 1 when a table matched, also during a probe that added nothing. Calling it twice on one
// drag adds the rows twice unless the actions are cleared between, as insertdrag does. An
// exception is caught and becomes a refusal, because one leaving a noexcept function would end the
// program.
t_atom_long patcher_acceptsdrag(t_jpatcher *x, t_object *drag, t_object *view) noexcept
{
    if (!jdrag_isvalid(drag)) return 0;
    try {
        std::string argument = jdrag_getitemstring(drag, 0, 0, 0);
        const Row *rows = nullptr;
        if (view_locked(x, view)) {
            rows = has_role(drag, "module")          ? module_rows
                   : has_role(drag, "patchermodule") ? patchermodule_rows
                                                     : nullptr;
        } else if (!x->classnamespace || x->classnamespace == gensym("") ||
                   x->classnamespace == gensym("box")) {
            // Passed by reference so that the changes made to the argument reach add_rows below.
            rows = ordinary_rules(&x->ob, drag, argument);
        } else {
            rows = restricted_rules(x, drag, argument);
        }
        if (!rows) return 0;
        add_rows(x, drag, rows, argument);
        return 1;
    } catch (...) {
        return 0;
    }
}

// Whether the patcher shows inside a box whose view is visible.
bool shown_in_box(t_jpatcher *x)
{
    t_object *box = x->box;
    return box && jbox_candisplayview(box) &&
           object_attr_getlong(box, gensym("viewvisibility")) != 0;
}

// Tells whether a locked patcher would take the drag if it were unlocked. An already unlocked
// patcher answers 0 here, as does one that is an abstraction, has noedit set or shows in a box.
t_atom_long patcher_couldacceptdrag(t_jpatcher *x, t_object *drag) noexcept
{
    if (x->noedit || x->abstraction || shown_in_box(x) || !x->locked) return 0;
    const char locked = x->locked, probe = x->dragprobe;
    // The two fields are changed only for the length of this call. The null view matters: it makes
    // view_locked read the flag just cleared, where a real view would report its own lock and
    // limit the answer to the module rows.
    x->locked = 0;
    x->dragprobe = 1;
    const t_atom_long answer = patcher_acceptsdrag(x, drag, nullptr);
    x->locked = locked;
    x->dragprobe = probe;
    return answer;
}

// Views without a dragactive method are skipped. The state is widened to a pointer-sized integer
// and passed as a pointer, so it fills a whole argument word of the untyped call.
void tell_active(t_object *view, bool on)
{
    static t_symbol *const dragactive = gensym("dragactive");
    if (view && zgetfn(view, dragactive))
        object_method(view, dragactive, reinterpret_cast<void *>(t_ptr_int(on ? 1 : 0)));
}

void *patcher_dragenter(t_jpatcher *, t_object *drag, t_object *view) noexcept
{
    // Reads the actions already on the drag, so acceptsdrag has to run before this for the view to
    // light up.
    tell_active(view, jdrag_actioncount(drag) > 0);
    return nullptr;
}

void *patcher_dragmove(t_jpatcher *, t_object *drag, t_object *view, void *, void *, void *,
                       int32_t *flag) noexcept
{
    // All of these must hold before the lock is touched: no action so far, a view that is locked,
    // and the option key down. A locked view that already offers a module row therefore stays
    // locked.
    if (jdrag_actioncount(drag) > 0 || !view || !object_attr_getlong(view, gensym("locked")) ||
        !OptionKeyDown())
        return nullptr;
    // Unlocked for the drop; the view stays unlocked after the drag.
    object_attr_setlong(view, gensym("locked"), 0);
    tell_active(view, true);
    // Tells the sender that the lock changed during this move. The actions are not rebuilt here.
    if (flag) *flag = 1;
    return nullptr;
}

void *patcher_dragexit(t_jpatcher *, t_object *, t_object *view) noexcept
{
    tell_active(view, false);
    return nullptr;
}

t_symbol *dropitem_key()
{
    static t_symbol *const key = gensym("###dropitem###");
    return key;
}

// The drag is stored before the handlers run and removed after them, so isindrop answers 1 exactly
// while jdrag_process_drop is working and a handler can find the drag through it.
void run_drop(t_jpatcher *x, t_object *drag, t_object *view, double px, double py,
              t_atom_long flags = 0)
{
    object_obex_storeflags(x, dropitem_key(), drag, ZOL_OBJ_FLAG_REF);
    jdrag_process_drop(drag, &x->ob, view, gensym("dropaction"), flags, px, py);
    // The drop may have freed the patcher's views, never the patcher sending this.
    object_obex_chuck(x, dropitem_key());
}

void *patcher_dragdrop(t_jpatcher *x, t_object *drag, t_object *view, t_ptr_int flags,
                       t_ptr_int px, t_ptr_int py) noexcept
{
    run_drop(x, drag, view, double(px), double(py), flags);
    tell_active(view, false);
    return nullptr;
}

// There is nothing to undo: the stored drag exists only inside run_drop, and this message does not
// go through it.
void *patcher_dragfail(t_jpatcher *) noexcept
{
    return nullptr;
}

// Drops without a pointer position, at the middle of the view. The last two values of rect are
// halved, so a rect of 0, 0, 640, 480 gives 320, 240. A missing or locked view does nothing.
void *patcher_insertdrag(t_jpatcher *x, t_object *drag, t_object *view) noexcept
{
    if (!view || object_attr_getlong(view, gensym("locked"))) return nullptr;
    double r[4] = {};
    object_attr_getdouble_array(view, gensym("rect"), 4, r);
    // Cleared first so that actions left from an earlier acceptsdrag do not run together with the
    // ones added next.
    jdrag_clearactions(drag);
    patcher_acceptsdrag(x, drag, view);
    run_drop(x, drag, view, r[2] / 2.0, r[3] / 2.0);
    return nullptr;
}

// Writes out only when it answers 1, so a caller must look at the answer before using the pointer.
// out may be null when only the state is wanted.
t_atom_long patcher_isindrop(t_jpatcher *x, t_object **out) noexcept
{
    t_object *drag = nullptr;
    if (object_obex_lookup(x, dropitem_key(), &drag) != ZOL_ERR_NONE || !drag) return 0;
    if (out) *out = drag;
    return 1;
}

}  // namespace

void jdrag_setsnippethooks(const t_jdrag_snippethooks *hooks) noexcept
{
    // The record is copied, so the caller's struct may go away after the call, though the
    // functions it names may not. Null clears every hook, after which snippets and addresses are
    // refused.
    snippets = hooks ? *hooks : t_jdrag_snippethooks{};
}

// Gives the live record, never null. Its hooks may be null, and a later jdrag_setsnippethooks
// changes what the pointer shows.
const t_jdrag_snippethooks *jdrag_getsnippethooks(void) noexcept
{
    return &snippets;
}

void jpatcher_drop_addmethods(t_class *c) noexcept
{
    // The three methods that answer a t_atom_long are wrapped in answer_word; the others already
    // return a pointer and are registered as they are.
    class_addcodemethod(c, as_method(answer_word<patcher_acceptsdrag, t_jpatcher *, t_object *,
                                                 t_object *>),
                        "acceptsdrag");
    class_addcodemethod(c, as_method(answer_word<patcher_couldacceptdrag, t_jpatcher *,
                                                 t_object *>),
                        "couldacceptdrag");
    class_addcodemethod(c, as_method(answer_word<patcher_isindrop, t_jpatcher *, t_object **>),
                        "isindrop");
    class_addcodemethod(c, as_method(patcher_dragenter), "dragenter");
    class_addcodemethod(c, as_method(patcher_dragmove), "dragmove");
    class_addcodemethod(c, as_method(patcher_dragexit), "dragexit");
    class_addcodemethod(c, as_method(patcher_dragdrop), "dragdrop");
    class_addcodemethod(c, as_method(patcher_dragfail), "dragfail");
    class_addcodemethod(c, as_method(patcher_insertdrag), "insertdrag");
}
