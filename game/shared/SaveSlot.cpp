// The save-slot file: 22 text lines, the inventory list, the world-map
// progress, seven numbers and the picture-coin and key-item flags, every
// number as Base64 of its decimal text. The save note writes it and the
// title screen reads it back, through the file library only.
//
// A slot is read whole before anything of it is used: a file that lacks a
// line, holds a line the writer could not have written or a value no play
// can reach is damaged and leaves the game's state as it was, so a
// half-read or garbled slot is never played.
#include "Game.h"
#include "shared/MapPlaces.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

constexpr int32_t kPictureCoins = 7, kKeyItems = 6;
constexpr size_t kLines = 9 + kPictureCoins + kKeyItems;

// What play can make of each value: the counts are whole and never negative,
// and a count beyond these could only come from a damaged file.
constexpr double kMostCount = 999999999, kMostItems = 999, kLastItem = 14, kFullHealth = 4, kLastForm = 12,
                 kLastCostume = 5, kMapWidth = 464, kMapHeight = 320;

// A number's line, and the number a line holds.
std::string Encoded(Instance* self, Instance* other, double x) { return KB(base64_encode, KB(string, x)); }

// A number's decimal text as `string` writes it: whole numbers as plain
// digits, any other as digits with two decimals (so 129.999 is "130.00").
// The texts it writes for not-a-number and the infinities are refused, since
// no play makes such a value.
bool DecimalText(const std::string& text) {
    const size_t first = text.rfind('-', 0) == 0 ? 1 : 0;
    const size_t end = std::min(text.find_first_not_of("0123456789", first), text.size());
    if (end == first) return false;
    if (end == text.size()) return true;
    return text[end] == '.' && text.size() == end + 3 &&
           text.find_first_not_of("0123456789", end + 1) == std::string::npos;
}

// A number line is intact when it is the Base64 of a number's decimal text as
// the writer makes it.
bool NumberIntact(Instance* self, Instance* other, const std::string& line) {
    if (line.empty()) return false;
    const std::string text = KB(base64_decode, line);
    return !text.empty() && KB(base64_encode, text) == line && DecimalText(text);
}

// A list or map line is intact when reading it gives back the same text.
bool ListIntact(Instance* self, Instance* other, const std::string& line) {
    const double list = KB(ds_list_create);
    KB(ds_list_read, list, line);
    const bool intact = KB(ds_list_write, list) == line;
    KB(ds_list_destroy, list);
    return intact;
}

bool MapIntact(Instance* self, Instance* other, const std::string& line) {
    if (line.empty()) return true; // an empty map
    const double map = KB(ds_map_create);
    KB(ds_map_read, map, line);
    const bool intact = KB(ds_map_write, map) == line;
    KB(ds_map_destroy, map);
    return intact;
}

// The slot's lines in the writer's order: each read up to its line break,
// the break skipped before the next; nothing when the file does not open.
std::vector<std::string> ReadLines(Instance* self, Instance* other, const std::string& path) {
    std::vector<std::string> lines;
    KS(loadfsave) = KSCRIPT(FS_file_text_open_read, path);
    if (!Kit_Gt(KS(loadfsave), 0)) return lines;
    for (size_t n = 0; n < kLines; ++n) {
        if (n > 0) KSCRIPT(FS_file_text_readln, KS(loadfsave));
        lines.push_back(KSCRIPT(FS_file_text_read_string, KS(loadfsave)).Text());
    }
    KSCRIPT(FS_file_text_close, KS(loadfsave));
    return lines;
}

bool Whole(double x, double most) { return x >= 0 && x <= most && x == std::floor(x); }

// Every item of the inventory is one of the game's items.
bool ItemsPlayable(Instance* self, Instance* other, const std::string& line) {
    const double list = KB(ds_list_create);
    KB(ds_list_read, list, line);
    const double size = KB(ds_list_size, list);
    bool playable = size <= kMostItems;
    for (double n = 0; playable && n < size; ++n) playable = Whole(KB(ds_list_find_value, list, n), kLastItem);
    KB(ds_list_destroy, list);
    return playable;
}

bool KnownPlace(const std::string& name) {
    return std::find(std::begin(MapPlace::kAll), std::end(MapPlace::kAll), name) != std::end(MapPlace::kAll);
}

// Every place is one of the world map's, known (1) or has had its scene (2);
// the palace holds 3 once the final scene has been reached.
bool PlacesPlayable(Instance* self, Instance* other, const std::string& line) {
    if (line.empty()) return true;
    const double map = KB(ds_map_create);
    KB(ds_map_read, map, line);
    const double size = KB(ds_map_size, map);
    bool playable = true;
    std::string key = KB(ds_map_find_first, map);
    for (double n = 0; playable && n < size; ++n, key = KB(ds_map_find_next, map, key)) {
        const double value = KB(ds_map_find_value, map, key);
        playable = KnownPlace(key) &&
                   (Kit_Eq(value, 1) || Kit_Eq(value, 2) || (key == "palace of luminosity" && Kit_Eq(value, 3)));
    }
    KB(ds_map_destroy, map);
    return playable;
}

// The numbers, in the file's order from its third line, are each within
// what play can make of them.
bool NumbersPlayable(const std::vector<double>& n) {
    if (!Whole(n[0], kMostCount) || !Whole(n[1], kFullHealth) || !Whole(n[2], kMostCount) ||
        !Whole(n[3], kLastForm) || !Whole(n[6], kLastCostume))
        return false;
    // Older builds stored the balloon up to 16 pixels below the map's bottom
    // edge; the map takes it back onto its edge at once.
    if (!(n[4] >= 0 && n[4] <= kMapWidth && n[5] >= 0 && n[5] <= kMapHeight + 16)) return false;
    for (size_t k = 7; k < n.size(); ++k)
        if (!Whole(n[k], 1)) return false;
    return true;
}

bool LinesIntact(Instance* self, Instance* other, const std::vector<std::string>& lines) {
    if (lines.size() != kLines || !ListIntact(self, other, lines[0]) || !MapIntact(self, other, lines[1]))
        return false;
    std::vector<double> numbers;
    for (size_t n = 2; n < kLines; ++n) {
        if (!NumberIntact(self, other, lines[n])) return false;
        numbers.push_back(KB(real, KB(base64_decode, lines[n])));
    }
    return NumbersPlayable(numbers) && ItemsPlayable(self, other, lines[0]) && PlacesPlayable(self, other, lines[1]);
}

} // namespace

std::string SaveSlot_Path(Instance* self, Instance* other, double slot) {
    const char* name = Kit_Eq(slot, 0) ? "SaveA.dat" : Kit_Eq(slot, 1) ? "SaveB.dat" : "SaveC.dat";
    return KB(environment_get_variable, "appdata") + "\\Quill Brasswork\\Vortane\\" + name;
}

std::string SaveSlot_Write(Instance* self, Instance* other) {
    auto write = [&](const std::string& text) { KSCRIPT(FS_file_text_write_string, KS(loadfsave), text); };
    auto endLine = [&] { KSCRIPT(FS_file_text_writeln, KS(loadfsave)); };
    const std::string path = SaveSlot_Path(self, other, KG(file));
    KS(loadfsave) = KSCRIPT(FS_file_text_open_write, path);
    // The file library answers -1 when the file cannot be made.
    if (!Kit_Gt(KS(loadfsave), 0)) return "cannot create " + path;
    write(KB(ds_list_write, KG(inventory)));
    endLine();
    write(KB(ds_map_write, KG(worldmap)));
    endLine();
    for (double x : {KG(coins).Real(), KG(hp).Real(), KV(score).Real(), KG(state).Real(), KG(balloonx).Real(),
                     KG(balloony).Real()}) {
        write(Encoded(self, other, x));
        endLine();
    }
    // The costume line is the ninth; each flag line begins with its break, so
    // no break follows the last.
    write(Encoded(self, other, KG(costumes)));
    for (KS(i) = 0; Kit_Lt(KS(i), kPictureCoins); KS(i) += 1) {
        endLine();
        write(Encoded(self, other, KG_AT(vcoin, int32_t(KS(i)))));
    }
    for (KS(i) = 0; Kit_Lt(KS(i), kKeyItems); KS(i) += 1) {
        endLine();
        write(Encoded(self, other, KG_AT(specialitems, int32_t(KS(i)))));
    }
    // The close puts the new file in the old one's place only when every
    // line reached the disk, and answers 1 when it did.
    if (!Kit_True(KSCRIPT(FS_file_text_close, KS(loadfsave)).Get()))
        return "cannot write all of " + path + "; the file there is kept as it was";
    return "";
}

bool SaveSlot_Intact(Instance* self, Instance* other, const std::string& path) {
    return LinesIntact(self, other, ReadLines(self, other, path));
}

bool SaveSlot_Read(Instance* self, Instance* other) {
    const std::vector<std::string> lines = ReadLines(self, other, SaveSlot_Path(self, other, KG(file)));
    if (!LinesIntact(self, other, lines)) return false;
    auto number = [&](size_t n) { return KB(real, KB(base64_decode, lines[n])); };
    KB(ds_list_read, KG(inventory), lines[0]);
    KB(ds_map_read, KG(worldmap), lines[1]);
    KG(coins) = number(2);
    KG(hp) = number(3);
    KV(score) = number(4);
    KG(state) = number(5);
    KG(balloonx) = number(6);
    KG(balloony) = number(7);
    KG(costumes) = number(8);
    for (KS(i) = 0; Kit_Lt(KS(i), kPictureCoins); KS(i) += 1)
        KG_AT(vcoin, int32_t(KS(i))) = number(9 + size_t(KS(i)));
    for (KS(i) = 0; Kit_Lt(KS(i), kKeyItems); KS(i) += 1)
        KG_AT(specialitems, int32_t(KS(i))) = number(9 + kPictureCoins + size_t(KS(i)));
    return true;
}
