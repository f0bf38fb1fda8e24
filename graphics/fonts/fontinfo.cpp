// SPDX-License-Identifier: GPL-3.0-or-later
/* Font numbers. Older documents name fonts by number; two tables over the same pairs answer
   number to name and name to number. The name table keys on the name with ASCII letters
   lowered (other bytes stay), so "times new roman" finds "Times New Roman". Both are filled
   from the list below, in order, so a later pair for a number or a name replaces the earlier
   one: Arial Black is 12077, not 148. Lookups take no lock and allocate nothing. Main thread. */
#include "graphics/fonts/fontinfo_internal.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "zol_fontinfo.h"

namespace {

// Expands a constant list of number ranges, inclusive at both ends, into two maps and answers
// lookups from them. The maps live in one object that building, setting and looking up share.
// fontinfo_build has to run before a name can be found; until then a name answers -1 and a number
// answers Arial. fontinfo_set builds first by itself, while the lookups only read.
struct Range {
    int16_t first;
    int16_t last;
    const char *name;
};

// The order of the rows matters, since the last row with a name decides that name's number. Arial
// first comes in at 0 and last at 139, so its number is 139, while 0 still answers Arial. Times
// New Roman ends at 140 in the same way. Moving or adding a row can change what fontinfo_getnumber
// returns for a repeated name.
const Range builtin[] = {
    {0, 1, "Arial"},
    {2, 2, "Times New Roman"},
    {3, 3, "Arial"},
    {4, 4, "Courier New"},
    {5, 9, "Times New Roman"},
    {10, 10, "Arial"},
    {11, 11, "Wingdings"},
    {12, 12, "Baskerville Old Face"},
    {13, 19, "Arial"},
    {20, 20, "Times New Roman"},
    {21, 21, "Arial"},
    {22, 22, "Courier New"},
    {23, 23, "Symbol"},
    {24, 24, "Wingdings"},
    {25, 127, "Arial"},
    {128, 128, "MS Serif"},
    {129, 129, "Baskerville Old Face"},
    {130, 130, "MS Serif"},
    {131, 133, "MS Sans Serif"},
    {134, 134, "Courier"},
    {135, 135, "Modern"},
    {136, 136, "Roman"},
    {137, 137, "Script"},
    {138, 138, "Terminal"},
    {139, 139, "Arial"},
    {140, 140, "Times New Roman"},
    {141, 141, "Courier New"},
    {142, 142, "@Arial Unicode MS"},
    {143, 143, "@MS Mincho"},
    {144, 144, "ADMUI3Lg"},
    {145, 145, "ADMUI3Sm"},
    {146, 146, "Agency FB"},
    {147, 147, "Algerian"},
    {148, 148, "Arial Black"},
    {149, 149, "Arial Narrow"},
    {150, 150, "Arial Rounded MT Bold"},
    {151, 151, "Arial Unicode MS"},
    {152, 152, "Baskerville Old Face"},
    {153, 153, "Bauhaus 93"},
    {154, 154, "Bell MT"},
    {155, 155, "Berlin Sans FB"},
    {156, 156, "Berlin Sans FB Demi"},
    {157, 157, "Bernard MT Condensed"},
    {158, 158, "Blackadder ITC"},
    {159, 159, "Bodoni MT"},
    {160, 160, "Bodoni MT Black"},
    {161, 161, "Bodoni MT Condensed"},
    {162, 162, "Bodoni MT Poster Compressed"},
    {163, 163, "Book Antiqua"},
    {164, 164, "Bookman Old Style"},
    {165, 165, "Bookshelf Symbol 7"},
    {166, 166, "Bradley Hand ITC"},
    {167, 167, "Britannic Bold"},
    {168, 168, "Broadway"},
    {169, 169, "Brush Script MT"},
    {170, 170, "Calibri"},
    {171, 171, "Californian FB"},
    {172, 172, "Calisto MT"},
    {173, 173, "Cambria"},
    {174, 174, "Cambria Math"},
    {175, 175, "Candara"},
    {176, 176, "Castellar"},
    {177, 177, "Centaur"},
    {178, 178, "Century"},
    {179, 179, "Century Gothic"},
    {180, 180, "Century Schoolbook"},
    {181, 181, "Chiller"},
    {182, 182, "Colonna MT"},
    {183, 183, "Comic Sans MS"},
    {184, 184, "Consolas"},
    {185, 185, "Constantia"},
    {186, 186, "Cooper Black"},
    {187, 187, "Copperplate Gothic Bold"},
    {188, 188, "Copperplate Gothic Light"},
    {189, 189, "Corbel"},
    {190, 190, "Curlz MT"},
    {191, 191, "Edwardian Script ITC"},
    {192, 192, "Elephant"},
    {193, 193, "Engravers MT"},
    {194, 194, "Eras Bold ITC"},
    {195, 195, "Eras Demi ITC"},
    {196, 196, "Eras Light ITC"},
    {197, 197, "Eras Medium ITC"},
    {198, 198, "Estrangelo Edessa"},
    {199, 199, "Felix Titling"},
    {200, 200, "Fixedsys"},
    {201, 201, "Footlight MT Light"},
    {202, 202, "Forte"},
    {203, 203, "Franklin Gothic Book"},
    {204, 204, "Franklin Gothic Demi"},
    {205, 205, "Franklin Gothic Demi Cond"},
    {206, 206, "Franklin Gothic Heavy"},
    {207, 207, "Franklin Gothic Medium"},
    {208, 208, "Franklin Gothic Medium Cond"},
    {209, 209, "Freestyle Script"},
    {210, 210, "French Script MT"},
    {211, 211, "Garamond"},
    {212, 212, "Gautami"},
    {213, 213, "Georgia"},
    {214, 214, "Gigi"},
    {215, 215, "Gill Sans MT"},
    {216, 216, "Gill Sans MT Condensed"},
    {217, 217, "Gill Sans MT Ext Condensed Bold"},
    {218, 218, "Gill Sans Ultra Bold"},
    {219, 219, "Gill Sans Ultra Bold Condensed"},
    {220, 220, "Gloucester MT Extra Condensed"},
    {221, 221, "Goudy Old Style"},
    {222, 222, "Goudy Stout"},
    {223, 223, "Haettenschweiler"},
    {224, 224, "Harlow Solid Italic"},
    {225, 225, "Harrington"},
    {226, 226, "High Tower Text"},
    {227, 227, "Impact"},
    {228, 228, "Imprint MT Shadow"},
    {229, 229, "Informal Roman"},
    {230, 230, "Jokerman"},
    {231, 231, "Juice ITC"},
    {232, 232, "Kartika"},
    {233, 233, "Kristen ITC"},
    {234, 234, "Kunstler Script"},
    {235, 235, "Latha"},
    {236, 236, "Lucida Bright"},
    {237, 237, "Lucida Calligraphy"},
    {238, 238, "Lucida Console"},
    {239, 239, "Lucida Fax"},
    {240, 240, "Lucida Handwriting"},
    {241, 241, "Lucida Sans"},
    {242, 242, "Lucida Sans Typewriter"},
    {243, 243, "Lucida Sans Unicode"},
    {244, 244, "Magneto"},
    {245, 245, "Maiandra GD"},
    {246, 246, "Mangal"},
    {247, 247, "Marlett"},
    {248, 248, "Matura MT Script Capitals"},
    {249, 249, "Microsoft Sans Serif"},
    {250, 250, "Mistral"},
    {251, 251, "Modern No. 20"},
    {252, 252, "Monotype Corsiva"},
    {253, 253, "MS Mincho"},
    {254, 254, "MS Outlook"},
    {255, 255, "MS Reference Sans Serif"},
    {256, 256, "MS Reference Specialty"},
    {257, 257, "MT Extra"},
    {258, 258, "MV Boli"},
    {259, 259, "Myriad Condensed Web"},
    {260, 260, "Myriad Web"},
    {261, 261, "Myriad Web Pro"},
    {262, 262, "Myriad Web Pro Condensed"},
    {263, 263, "Niagara Engraved"},
    {264, 264, "Niagara Solid"},
    {265, 265, "OCR A Extended"},
    {266, 266, "Old English Text MT"},
    {267, 267, "Onyx"},
    {268, 268, "Palace Script MT"},
    {269, 269, "Palatino Linotype"},
    {270, 270, "Papyrus"},
    {271, 271, "Parchment"},
    {272, 272, "Perpetua"},
    {273, 273, "Perpetua Titling MT"},
    {274, 274, "Playbill"},
    {275, 275, "Poor Richard"},
    {276, 276, "Pristina"},
    {277, 277, "Raavi"},
    {278, 278, "Rage Italic"},
    {279, 279, "Ravie"},
    {280, 280, "Rockwell"},
    {281, 281, "Rockwell Condensed"},
    {282, 282, "Rockwell Extra Bold"},
    {283, 283, "Script MT Bold"},
    {284, 284, "Segoe UI"},
    {285, 285, "Showcard Gothic"},
    {286, 286, "Shruti"},
    {287, 287, "Small Fonts"},
    {288, 288, "Snap ITC"},
    {289, 289, "Stencil"},
    {290, 290, "Sydnie"},
    {291, 291, "Sylfaen"},
    {292, 292, "System"},
    {293, 293, "Tahoma"},
    {294, 294, "Tempus Sans ITC"},
    {295, 295, "Trebuchet MS"},
    {296, 296, "Tunga"},
    {297, 297, "Tw Cen MT"},
    {298, 298, "Tw Cen MT Condensed"},
    {299, 299, "Tw Cen MT Condensed Extra Bold"},
    {300, 300, "Verdana"},
    {301, 301, "Viner Hand ITC"},
    {302, 302, "VisualUI"},
    {303, 303, "Vivaldi"},
    {304, 304, "Vladimir Script"},
    {305, 305, "Vrinda"},
    {306, 306, "Webdings"},
    {307, 307, "Wide Latin"},
    {308, 308, "Wingdings 2"},
    {309, 309, "Wingdings 3"},
    {310, 310, "WST_Czec"},
    {311, 311, "WST_Engl"},
    {312, 312, "WST_Fren"},
    {313, 313, "WST_Germ"},
    {314, 314, "WST_Ital"},
    {315, 315, "WST_Span"},
    {12077, 12077, "Arial Black"},
};

// Heterogeneous lookup, so a lowered name in a stack buffer finds its entry without a copy.
struct TextHash {
    using is_transparent = void;
    // std::hash gives the same value for a string and a string_view of the same text, so a key
    // stored as a string is found from a view. The map needs is_transparent both here and in
    // std::equal_to<>; without either one, find would not accept a view.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The two maps are not inverses: many numbers can share a name, but a name has one number. The
// first holds the symbols as given, so a lookup answers with the original spelling; the second
// owns lowered copies as its keys.
struct FontNumbers {
    bool built = false;
    std::unordered_map<int16_t, t_symbol *> names;
    std::unordered_map<std::string, int16_t, TextHash, std::equal_to<>> numbers;
};

// Made on the first call, so the tables exist whichever function is called first.
FontNumbers &kept()
{
    static FontNumbers tables;
    return tables;
}

// Tests the range A to Z instead of calling tolower, so the locale has no influence and the bytes
// of a UTF-8 character stay intact.
char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered_copy(std::string_view name)
{
    std::string copy(name);
    for (char &c : copy) c = lowered(c);
    return copy;
}

// Overwrites one entry in each map and removes nothing. When 12077 is entered for Arial Black, the
// name's number moves from 148 to 12077, but 148 still answers Arial Black. Both assignments can
// run out of memory and throw, so the noexcept callers catch.
void enter(FontNumbers &tables, int16_t number, t_symbol *name)
{
    tables.names[number] = name;
    tables.numbers[lowered_copy(name->s_name)] = number;
}

}  // namespace

void fontinfo_build(void) noexcept
{
    FontNumbers &tables = kept();
    if (tables.built) return;
    try {
        for (const Range &range : builtin) {
            t_symbol *name = gensym(range.name);
            // The counter is wider than the int16_t bounds, so the loop would end even for a range
            // whose last number is 32767.
            for (int32_t n = range.first; n <= range.last; ++n)
                enter(tables, static_cast<int16_t>(n), name);
        }
        // Set only after the last row is in. A build that ran out of memory leaves it false, and
        // the next call starts again from the first row.
        tables.built = true;
    } catch (...) {
        tables.names.clear();  // out of memory: lookups answer as for no table
        tables.numbers.clear();
    }
}

void fontinfo_set(int16_t number, t_symbol *name) noexcept
{
    if (!name) return;
    // The list has to go in before the caller's entry. Built afterwards, a row with the same
    // number or name would replace what was set here.
    fontinfo_build();
    try {
        enter(kept(), number, name);
    } catch (...) {
    }
}

// Returns -1 for a null or unknown name, for tables not yet built and when memory runs out. It
// does not build the tables itself.
int16_t fontinfo_getnumber(t_symbol *name) noexcept
{
    const FontNumbers &tables = kept();
    if (!name || !tables.built) return -1;
    // Names of usual length are lowered on the stack; a longer one is compared whole.
    constexpr size_t stack_size = 1032;
    std::string_view text(name->s_name);
    try {
        // Names of up to 1031 bytes need no allocation. The buffer gets no terminating zero, since
        // the view carries the length: "Courier New" becomes the 11 bytes "courier new" and finds
        // 141 in the built-in list.
        if (text.size() < stack_size) {
            char buffer[stack_size];
            for (size_t i = 0; i < text.size(); ++i) buffer[i] = lowered(text[i]);
            auto found = tables.numbers.find(std::string_view(buffer, text.size()));
            return found == tables.numbers.end() ? -1 : found->second;
        }
        // This path makes a lowered copy on the heap, which can throw; the catch below turns that
        // into -1.
        auto found = tables.numbers.find(lowered_copy(text));
        return found == tables.numbers.end() ? -1 : found->second;
    } catch (...) {
        return -1;
    }
}

// An unknown number answers Arial, so callers need no test for a missing entry. In the built-in
// list 200 gives Fixedsys, while 400 is in no row and gives Arial. No test of built is needed,
// because an empty map finds nothing.
t_symbol *fontinfo_getname(int16_t number) noexcept
{
    const FontNumbers &tables = kept();
    auto found = tables.names.find(number);
    if (found == tables.names.end() || !found->second->s_name[0]) return gensym("Arial");
    return found->second;
}

// Sizes go through no table: 12 gives 12.0, and zero or a negative size passes through unchanged.
double fontinfo_getsize(int16_t size) noexcept
{
    return static_cast<double>(size);
}
