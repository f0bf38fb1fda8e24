// SPDX-License-Identifier: GPL-3.0-or-later
/* The file messages of seq and follow: "read" a Standard MIDI File or a text file of numbers,
   "write" either, "print" the first events, and "dump" a chosen file's bytes into a text
   editor. The text form is one message per event: the
   time in whole ms, then each byte, then a semicolon. File messages run on the main thread
   (deferred there from others); reading a MIDI file replaces the jmidifile only on success,
   reading a text file refills the existing one. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/objects/midi/jmidifile_internal.h"
#include "patcher/objects/midi/seq_internal.h"
#include "zol_binbuf.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysfile.h"
#include "zol_systhread.h"
#include "zol_sched.h"
#include "zol_toolfile.h"

namespace {

// Moves events between the sequencer's jmidifile and files on disk, and shows them as text.
// seq_read, seq_write and seq_dump go through deferred to a matching *_main function, which takes
// the file from the message or from a dialog. Both named and chosen files to be read end in
// read_typed, which settles the type before read_midi or read_text touches x->midifile. seq_print
// skips that route and walks the events on the calling thread.
constexpr t_fourcc midi_type = ZOL_FOURCC('M', 'i', 'd', 'i');
constexpr int print_most = 16;  // events, and bytes of a sysex
constexpr int dump_line = 8;    // bytes on a line of dump's text

// Loads into a fresh jmidifile and swaps it in only when the whole read succeeds, so a bad file
// leaves the present events untouched. The pointer x->midifile changes here, so no copy of it may
// be kept across a read.
bool read_midi(t_seq *x, const char *name, int16_t path)
{
    t_object *fresh = jmidifile_new();
    // Stands as the reason when jmidifile_new returns null, since the read that would fill the
    // buffer is then skipped.
    char why[256] = "out of memory";
    if (fresh && jmidifile_readexplained(fresh, name, path, why, sizeof why) == 0) {
        jmidifile_clear(x->midifile);
        object_free(x->midifile);
        x->midifile = fresh;
        return true;
    }
    if (fresh) object_free(fresh);
    object_error(&x->ob, "%s: %s", name, why);
    return false;
}

// Parses the file into a binbuf first, then replays its numbers into the jmidifile one byte at a
// time. Events added before a malformed one stay.
void read_text(t_seq *x, const char *name, int16_t path)
{
    t_binbuf *text = binbuf_new();
    if (!text) return;
    if (binbuf_read(text, name, path, 0) != 0) {
        object_error(&x->ob, "%s: read failed", name);
        object_free(text);
        return;
    }
    // Cleared only after the file has been read, so an unreadable file costs no events. From here
    // on the old ones are gone, even if the text turns out malformed.
    jmidifile_clear(x->midifile);
    object_post(&x->ob, "reading %s", name);
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    // Each turn takes one event. For "480 144 60 100;" the outer loop takes 480 as the time, the
    // inner one adds 144, 60 and 100 at that time, and the semicolon ends the event.
    while (binbuf_getatom(text, &typepos, &valuepos, &a) == 0) {
        if (atom_gettype(&a) != atomtype_long) break;  // quietly: the end of the events
        const double time = static_cast<double>(atom_getlong(&a));
        bool ended = false;
        while (binbuf_getatom(text, &typepos, &valuepos, &a) == 0) {
            if (atom_gettype(&a) == atomtype_semi) {
                ended = true;
                break;
            }
            if (atom_gettype(&a) != atomtype_long) break;
            // Only the low eight bits are kept, so 256 becomes 0.
            t_jmidifile_byte byte = {time, static_cast<uint8_t>(atom_getlong(&a) & 0xFF)};
            jmidifile_addbyte(x->midifile, &byte);
        }
        // The text ran out, or something other than an integer came, before the semicolon.
        if (!ended) {
            object_error(&x->ob, "bad MIDI file (truncated)");
            break;
        }
    }
    object_free(text);
}

// Whether the file opens with the mark of a MIDI file, bare or in a RIFF container: such a
// file is read as one, so that what is wrong with it can be told.
bool marked_midi(const char *name, int16_t path)
{
    t_sysfile *file = nullptr;
    if (path_opensysfile(name, path, &file, 1) != 0 || !file) return false;
    char head[4] = {};
    t_ptr_size count = sizeof head;
    // The count goes in as the bytes wanted and comes back as the bytes read, so a file shorter
    // than four bytes is not taken for a MIDI file.
    const bool read = sysfile_read(file, &count, head) == 0 && count == sizeof head;
    sysfile_close(file);
    return read && (std::memcmp(head, "MThd", 4) == 0 || std::memcmp(head, "RIFF", 4) == 0);
}

// Reads the located file by its type, posting what goes wrong.
void read_typed(t_seq *x, const char *name, int16_t path, t_fourcc type)
{
    // A type already settled by the dialog or the search is trusted as it is. Otherwise the format
    // lookup is asked first and the file's opening bytes last; a type still 0 ends in the error
    // below.
    if (type != midi_type && type != ZOL_FILETYPE_TEXT) {
        const t_fourcc types[2] = {midi_type, ZOL_FILETYPE_TEXT};
        if (!fileformat_gettype(name, path, &type, types, 2, 1) || type == 0)
            type = marked_midi(name, path) ? midi_type : 0;
    }
    if (type == midi_type) read_midi(x, name, path);
    else if (type == ZOL_FILETYPE_TEXT) read_text(x, name, path);
    else object_error(&x->ob, "%s: neither a MIDI file nor a text file", name);
}

void write_text(t_seq *x, const char *name, int16_t path)
{
    object_post(&x->ob, "writing: %s", name);
    t_binbuf *text = binbuf_new();
    if (!text) return;
    std::vector<t_atom> atoms;
    t_jmidifile_event e;
    for (int32_t i = 0; jmidifile_getevent(x->midifile, i, &e) == 0; ++i) {
        // Meta events, tempo among them, have no place in the text form, and an empty event has no
        // first byte to test.
        if (e.size <= 0 || e.data[0] == 0xFF) continue;
        try {
            // One atom for the time and one for the semicolon beside the bytes: a three-byte note
            // at 480.7 ms fills five atoms, 480 144 60 100 and ";". The vector is reused from
            // event to event.
            atoms.resize(static_cast<size_t>(e.size) + 2);
        } catch (...) {
            break;
        }
        atom_setlong(&atoms[0], static_cast<t_atom_long>(e.time));
        for (int32_t j = 0; j < e.size; ++j) atom_setlong(&atoms[j + 1], e.data[j]);
        atom_setsym(&atoms.back(), gensym(";"));
        binbuf_append(text, nullptr, static_cast<int32_t>(atoms.size()), atoms.data());
    }
    binbuf_write(text, name, path, 0);
    object_free(text);
}

bool ends_with(const std::string &name, const char *tail)
{
    size_t n = std::strlen(tail);
    return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
}

bool is_text_name(const std::string &name)
{
    // Searching for the slash as well keeps a dot in a folder name from counting: "take.txt/song"
    // stops at the slash and has no extension.
    size_t dot = name.find_last_of("./");
    if (dot == std::string::npos || name[dot] != '.') return false;
    std::string extension = name.substr(dot);
    return extension == ".txt" || extension == ".text" || extension == ".TXT" ||
           extension == ".TEXT";
}

void write_midi(t_seq *x, std::string name, int16_t path, int32_t ac, t_atom *av)
{
    // The match is case-sensitive, so "song.MID" is written as "song.MID.mid".
    if (!ends_with(name, ".mid")) name += ".mid";
    // The first argument left after any file name is passed on as the multitrack setting; without
    // one it is 0.
    const int32_t multitrack = ac > 0 ? static_cast<int32_t>(atom_getlong(av)) : 0;
    if (jmidifile_write(x->midifile, name.c_str(), path, multitrack) != 0)
        object_error(&x->ob, "%s: can't create", name.c_str());
}

void read_main(t_seq *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    x->filerequest = 'r';
    if (ac > 0 && atom_gettype(av) == atomtype_sym) {
        t_symbol *name = atom_getsym(av);
        if (!seq_readnamed(x, name)) object_error(&x->ob, "could not locate %s", name->s_name);
    } else {
        char name[ZOL_PATH_MAX] = "";
        int16_t path = 0;
        t_fourcc type = 0;
        t_fourcc types[2] = {midi_type, ZOL_FILETYPE_TEXT};
        if (open_dialog(name, &path, &type, types, 2) == 0) read_typed(x, name, path, type);
    }
    x->filerequest = 0;
}

// With a name, the extension picks the format; with the dialog, the type chosen there does. The
// function is noexcept, so an exception from the string work must be caught inside, and
// filerequest is still reset afterwards.
void write_main(t_seq *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    x->filerequest = 'w';
    try {
        if (ac > 0 && atom_gettype(av) == atomtype_sym) {
            std::string name = atom_getsym(av)->s_name;
            // The name is not an argument of the MIDI writer, hence the step past it; the dialog
            // branch has no name to skip and passes the arguments whole.
            if (is_text_name(name)) write_text(x, name.c_str(), 0);
            else write_midi(x, name, 0, ac - 1, av + 1);
        } else {
            char name[ZOL_PATH_MAX];
            std::snprintf(name, sizeof name, "%s",
                          x->filename ? x->filename->s_name : "Untitled.mid");
            int16_t path = 0;
            t_fourcc type = midi_type;
            t_fourcc types[2] = {midi_type, ZOL_FILETYPE_TEXT};
            if (saveasdialog_extended(name, &path, &type, types, 2) == 0) {
                if (type == ZOL_FILETYPE_TEXT) write_text(x, name, path);
                else write_midi(x, name, path, ac, av);
            }
        }
    } catch (...) {
    }
    x->filerequest = 0;
}

// Every byte of the file as "%d ", eight to a line; false when it cannot be read whole.
bool dump_text(t_toolfile *file, std::string &text)
{
    try {
        char number[12];
        int32_t count = 0;
        for (int32_t byte; (byte = toolfile_getc(file)) >= 0;) {
            std::snprintf(number, sizeof number, "%d ", byte);
            text += number;
            // The count is raised before the test, so the break comes after the eighth byte, not
            // before the first.
            if (++count % dump_line == 0) text += '\n';
        }
    } catch (...) {
        return false;
    }
    return true;
}

void dump_main(t_seq *x, t_symbol *, int16_t, t_atom *) noexcept
{
    char name[ZOL_PATH_MAX];
    std::snprintf(name, sizeof name, "%s", x->filename ? x->filename->s_name : "");
    int16_t path = 0;
    t_fourcc type = 0;
    t_fourcc types[1] = {midi_type};
    if (open_dialog(name, &path, &type, types, 1) != 0) return;
    t_toolfile *file = toolfile_new(name, path, 0);
    if (!file) {
        object_error(&x->ob, "%s: can't open", name);
        return;
    }
    std::string text;
    const bool whole = dump_text(file, text);
    // Freed before the result is looked at, so the file is closed on both paths.
    object_free(file);
    if (!whole) return;
    t_object *editor = view_hooks.jed_new(nullptr, 0);
    if (editor) object_method(editor, gensym("inserttext"), text.c_str(), gensym(""));
}

void *deferred(t_seq *x, void (*function)(t_seq *, t_symbol *, int16_t, t_atom *), t_symbol *s,
               int32_t ac, t_atom *av)
{
    // The handlers take a 16-bit count: a negative one becomes 0 and 40000 becomes 32767.
    const auto count = static_cast<int16_t>(ac < 0 ? 0 : (ac > 32767 ? 32767 : ac));
    // Off the main thread the work is only queued, so the caller returns before the file has been
    // handled.
    if (systhread_ismainthread()) function(x, s, count, av);
    else defer_low(x, as_method(function), s, count, av);
    return nullptr;
}

// The sysex text of print: up to and including an 0xF7, at most print_most bytes.
std::string sysex_text(const t_jmidifile_event &e, bool &open)
{
    std::string text;
    char number[8];
    bool ended = false;
    int32_t i = 0;
    for (; i < e.size && i < print_most && !ended; ++i) {
        std::snprintf(number, sizeof number, "%d ", e.data[i]);
        text += number;
        ended = e.data[i] == 0xF7;
    }
    // A 20-byte message ending in 0xF7 shows its first 16 bytes, then "... 247". One of exactly 16
    // bytes gets no dots, since nothing was left out.
    if (!ended && i < e.size) {
        text += "... ";
        if (e.data[e.size - 1] == 0xF7) text += "247";
    }
    // Searches the whole event, not only the bytes shown, so a long message whose end was cut from
    // the text still counts as closed.
    open = std::memchr(e.data, 0xF7, static_cast<size_t>(e.size)) == nullptr;
    return text;
}

}  // namespace

// Searches first among the two known types, then by name alone. False means only that nothing was
// located; a file found but not readable still gives true, and read_typed posts the error.
bool seq_readnamed(t_seq *x, t_symbol *name) noexcept
{
    char found[ZOL_PATH_MAX];
    std::snprintf(found, sizeof found, "%s", name->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc types[2] = {midi_type, ZOL_FILETYPE_TEXT};
    if (locatefile_extended(found, &path, &type, types, 2) != 0) {
        // A suffix the format table does not know: found by name, typed by its content.
        std::snprintf(found, sizeof found, "%s", name->s_name);
        // The name was copied again because the first search may have changed the buffer. With no
        // type list any file matches, and type 0 afterwards makes read_typed look at the content.
        if (locatefile_extended(found, &path, &type, nullptr, 0) != 0) return false;
        type = 0;
    }
    read_typed(x, found, path, type);
    return true;
}

void *seq_read(t_seq *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    return deferred(x, read_main, s, ac, av);
}

void *seq_write(t_seq *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    return deferred(x, write_main, s, ac, av);
}

void *seq_dump(t_seq *x) noexcept
{
    return deferred(x, dump_main, nullptr, 0, nullptr);
}

void *seq_print(t_seq *x) noexcept
{
    const int32_t count = x->midifile ? jmidifile_getnumevents(x->midifile) : 0;
    if (count <= 0) {
        object_post(&x->ob, "no sequence");
        return nullptr;
    }
    object_post(&x->ob, "midiseq:");
    // Carries over from one event to the next whether the last sysex lacked its 0xF7, which
    // decides if a leading 0xF7 is a continuation or a stray end marker.
    bool open = false;
    t_jmidifile_event e;
    for (int32_t i = 0; i < print_most && jmidifile_getevent(x->midifile, i, &e) == 0; ++i) {
        const long t = static_cast<long>(e.time);
        // The order of the tests matters: size comes before any look at the first byte, and meta
        // and sysex come before the tests by length, which would otherwise print a three-byte one
        // as a plain message.
        if (e.size <= 0) {
            object_post(&x->ob, "(%ld)-> empty", t);
        } else if (e.data[0] == 0xFF) {
            object_post(&x->ob, "(%ld) -> meta event", t);
        } else if (e.data[0] == 0xF0 || (e.data[0] == 0xF7 && open)) {
            object_post(&x->ob, "(%ld) -> sysex start", t);
            std::string bytes = sysex_text(e, open);
            object_post(&x->ob, " -> %s", bytes.c_str());
        } else if (e.data[0] == 0xF7) {
            object_post(&x->ob, "(%ld) -> erroneous sysex end marker", t);
        } else if (e.size == 3) {
            object_post(&x->ob, "(%ld) %d %d %d", t, e.data[0], e.data[1], e.data[2]);
        } else if (e.size == 2) {
            object_post(&x->ob, "(%ld) %d %d", t, e.data[0], e.data[1]);
        } else {
            object_post(&x->ob, "(%ld) -> unknown event %02x", t, e.data[0]);
        }
    }
    // 16 events are listed in full without dots; a 17th brings them.
    if (count > print_most) object_post(&x->ob, "...");
    return nullptr;
}
