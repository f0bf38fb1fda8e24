// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver in the least form start-up and the main loop need: its class with
   the "eventinterval" attribute (the event handler's interval in ms, which the main-loop object
   follows), "quit", which defers the quitting check so a patch that asks to quit finishes
   its own message first, "showclue", noted until the clue window exists, "boxcolor", the lines of the box colours file, and "setdialogpath",
   those of the remembered dialog folders. The interface
   definitions are looked for where they will be read. */
#include "app/shell/receiver_internal.h"

#include <cstddef>
#include <string>

#include "app/prefs/textprefs_internal.h"
#include "app/shell/application.h"
#include "kernel/files/dialogpaths_internal.h"
#include "kernel/files/fileformat_internal.h"
#include "kernel/files/filekind_internal.h"
#include "kernel/object/method_cast.h"
#include "platform/file_os.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

constexpr double default_event_interval = 2.0;  // ms

struct Receiver {
    t_object ob;
    double eventinterval; /* ms, the main-thread event handler's interval */
};

t_class *receiver_class = nullptr;
Receiver *receiver = nullptr;

void *receiver_new() noexcept
{
    auto *x = static_cast<Receiver *>(object_alloc(receiver_class));
    if (x) x->eventinterval = default_event_interval;
    return x;
}

void receiver_dotryquit(Receiver *, t_symbol *, int16_t, t_atom *) noexcept
{
    zol_tryquit();
}

// "boxcolor" index red green blue write: components 0-255; a nonzero last argument saves the
// colours (the file's own lines carry 0, so reading it never writes it back).
void receiver_boxcolor(Receiver *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return;
    if (boxcolor_set(static_cast<int32_t>(atom_getlong(&av[0])),
                     static_cast<int32_t>(atom_getlong(&av[1])),
                     static_cast<int32_t>(atom_getlong(&av[2])),
                     static_cast<int32_t>(atom_getlong(&av[3]))) != ZOL_ERR_NONE)
        return;
    if (ac > 4 && atom_getlong(&av[4]) != 0) boxcolor_writeprefs();
}

// "setdialogpath" key folder: the lines of the remembered dialog folders file.
void receiver_setdialogpath(Receiver *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac >= 2 && av) dialog_setfolderfortype(atom_getsym(&av[0]), atom_getsym(&av[1]));
}

void receiver_definesniffer(Receiver *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    fileformat_definesniffer(ac, av);
}

void receiver_definekind(Receiver *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    filekind_definekind(ac, av);
}

void receiver_dumpkinds(Receiver *) noexcept
{
    filekind_dumpkinds();
}

// No clue window exists yet; the request is only noted on the debugger output.
void receiver_showclue(Receiver *) noexcept
{
    cpost("showclue: no clue window yet\n");
}

void receiver_quit(Receiver *x) noexcept
{
    defer_low(x, as_method(receiver_dotryquit), nullptr, 0, nullptr);
}

}  // namespace

void zol_setup(void) noexcept
{
    if (receiver) return;
    t_class *c = class_new("zol", as_method(receiver_new), nullptr, sizeof(Receiver), nullptr,
                           ZOL_ARG_NOTHING);
    if (!c) return;
    class_addmethod(c, as_method(receiver_quit), "quit", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_showclue), "showclue", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_boxcolor), "boxcolor", ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_setdialogpath), "setdialogpath", ZOL_ARG_GIMME,
                    ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_definesniffer), "definesniffer", ZOL_ARG_GIMME,
                    ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_definekind), "definekind", ZOL_ARG_GIMME,
                    ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_dumpkinds), "dumpkinds", ZOL_ARG_NOTHING);
    class_addattr(c, attr_offset_new("eventinterval", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(Receiver, eventinterval)));
    class_register(gensym("nobox"), c);
    receiver_class = c;
    receiver = static_cast<Receiver *>(object_new(gensym("nobox"), gensym("zol")));
    if (receiver) gensym("zol")->s_thing = &receiver->ob;
}

t_object *zol_receiver(void) noexcept
{
    return receiver ? &receiver->ob : nullptr;
}

int32_t zol_tryquit(void) noexcept
{
    t_object *mainloop = gensym("zolapplication")->s_thing;
    if (mainloop) object_method(mainloop, gensym("quit"), reinterpret_cast<void *>(1));
    return 1;
}

void interface_load(void) noexcept
{
    std::string folder = std::string(application_getfolder()) + "/interfaces";
    if (os_file_kind(folder.c_str()) != OS_FILE_FOLDER)
        cpost("no interfaces folder, you are in serious trouble!\n");
}
