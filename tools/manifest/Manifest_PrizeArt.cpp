// The prizes' pictures: the checkpoint's flag on its pole (lowered, hoisted
// in warning red, and hoisted green over a row of lamps that count the
// restarts left), and the fifteen inventory items, each a small outlined
// picture of what it is.
#include <cstdlib>

#include "Manifest_Art.h"

namespace {

// The inventory items in their order (the pause menu's and the shop's icons).
const char* const kItems[15][16] = {
    {// 0 a red mushroom with white spots
     "....kkkkkkkk....", "..kkrrwwwwrrkk..", ".krrrwwwwwwrrrk.", ".kwwrrwwwwrrwwk.", "kwwwwrrrrrrwwwwk",
     "kwwwrrrrrrrrwwwk", "krrrrrwwwwrrrrrk", "krrrrwwwwwwrrrrk", ".kkkkkkkkkkkkkk.", "...keeeeeeeek...",
     "...keekeekeek...", "...keekeekeek...", "...keeeeeeeek...", "...keeeeeeeek...", "....kkkkkkkk....", ""},
    {// 1 the same in gold
     "....kkkkkkkk....", "..kkyyllllyykk..", ".kyyyllllllyyyk.", ".klyyyllllyyylk.", "klllyyyyyyyylllk",
     "kllyyyyyyyyyyllk", "kyyyyyllllyyyyyk", "kYyyyllllllyyyYk", ".kkkkkkkkkkkkkk.", "...keeeeeeeek...",
     "...keekeekeek...", "...keekeekeek...", "...keeeeeeeek...", "...keeeeeeeek...", "....kkkkkkkk....", ""},
    {// 2 a five-pointed star with eyes
     ".......kk.......", "......kyyk......", "......kyyk......", ".....kyyyyk.....", "kkkkkkyyyyykkkkk",
     "kyyyyyyyyyyyyyyk", ".kyyyykyykyyyyk.", "..kyyykyykyyyk..", "...kyyykyykyyk..", "...kyyyyyyyyk...",
     "..kyyyyyyyyyyk..", "..kyyyykkyyyyk..", ".kyyyk....kyyyk.", ".kyyk......kyyk.", "kkk..........kkk", ""},
    {// 3 a white bunny's head, long ears
     "...kk.....kk....", "..kwwk...kwwk...", "..kwmk...kmwk...", "..kwmk...kmwk...", "..kwmk...kmwk...",
     "..kwwk...kwwk...", "..kkwwkkkwwkk...", ".kwwwwwwwwwwwk..", "kwwwwwwwwwwwwwk.", "kwwkwwwwwwkwwwk.",
     "kwwkwwwwwwkwwwk.", "kwmmwwwkwwwmmwk.", "kwwwwwkmkwwwwwk.", ".kwwwwwwwwwwwk..", "..kkkkkkkkkkk...", ""},
    {// 4 a silver stopwatch
     "......kkkk......", "......ksSk......", ".......kk.......", "....kkkkkkkk....", "...kssssssssk...",
     "..kswwwwkwwwsk..", ".kswwwwwkwwwwsk.", ".kswwwwwkwwwwsk.", ".kswwwwwkkkkwsk.", ".kswwwwwwwwwwsk.",
     ".kswwwwwwwwwwsk.", "..kswwwwwwwwsk..", "...kssssssssk...", "....kkkkkkkk....", "", ""},
    {// 5 a feather, quill to the lower left
     "...........kkk..", "..........kccwk.", ".........kcwwck.", "........kcwwcck.", ".......kcwwccbk.",
     "......kcwwccbk..", ".....kcwwccbk...", "....kcwwccbk....", "...kcwwccbk.....", "...kwwccbk......",
     "..kwwcbkk.......", "..kwbkk.........", ".kWk.............", ".kWk............", "kWk.............", "kk.............."},
    {// 6 a music box: a wooden case, a gold crank and a note above
     "..........kk....", "..........kYk...", "..........kk....", "......kk.kk.....", "......kyk.......",
     ".kkkkkkykkkkkkk.", "knnnnnnyknnnnnnk", "kNNNNNNNNNNNNNNk", "knnyyynnnnyyynnk", "knnyNynnnnyNynnk",
     "knnyyynnnnyyynnk", "knnnnnnnnnnnnnnk", "kNNNNNNNNNNNNNNk", ".kkkkkkkkkkkkkk.", "", ""},
    {// 7 a wand with a star at its tip
     "..........kk....", ".........kyyk...", "......kkkyyykkk.", "......kyyylyyyk.", ".......kyyyyyk..",
     "........kyyyk...", ".......kyykyyk..", "......kPkk.kk...", ".....kPPk.......", "....kPPk........",
     "...kPPk.........", "..kwPk..........", ".kPPk...........", "kPPk............", "kkk.............", ""},
    {// 8 an iron anchor
     "......kkkk......", ".....kskksk.....", ".....kskksk.....", "......kkkk......", "...kkkkskkkkk...",
     "...ksssssssk....", "...kkkkskkkk....", "......ksk.......", "......ksk.......", "kk....ksk....kk.",
     "ksk...ksk...ksk.", ".ksk..ksk..ksk..", "..kskkssskksk...", "...ksssSsssk....", "....kkkkkkk.....", ""},
    {// 9 a wooden flute, lying across
     "", "", "", "", "", "kkkkkkkkkkkkkkkk", "knnnnnnnnnnnnnnk", "knkNnkNnkNnkNnnk", "kNNNNNNNNNNNNNNk",
     "kkkkkkkkkkkkkkkk", "", "", "", "", "", ""},
    {// 10 a leather saddle
     "", "", "..kk........kk..", ".knnk......knnk.", ".knnnkkkkkknnnk.", "..knnnnnnnnnnk..",
     ".kNNnnnnnnnnNNk.", "kNNNNNNNNNNNNNNk", "kNkkkkNNNNkkkkNk", "kk...kNNNNk...kk", ".....kkyykk.....",
     ".....kykkyk.....", ".....kyyyyk.....", "......kkkk......", "", ""},
    {// 11 a rocket with a flame below
     ".......kk.......", "......krrk......", ".....kwwwwk.....", ".....kwwwwk.....", ".....kwbbwk.....",
     ".....kwbbwk.....", ".....kwwwwk.....", ".....kwwwwk.....", "....kkwwwwkk....", "...krkwwwwkrk...",
     "..krrkWWWWkrrk..", "..kkkkkkkkkkkk..", "......koyk......", "......kyok......", ".......kk.......", ""},
    {// 12 a plum and its leaf
     ".........kkk....", "........kggGk...", "......kkkGGk....", ".....kNkkkk.....", "...kkkNkkkk.....",
     "..kppppppppk....", ".kpmmpppppppk...", "kppmppppppppPk..", "kppppppppppPPk..", "kpppppppppPPPk..",
     "kppppppppPPPPk..", ".kpppppPPPPPk...", "..kPPPPPPPPk....", "...kkkkkkkk.....", "", ""},
    {// 13 a grey rock
     "", "", "", ".....kkkkk......", "...kkswwssk.....", "..kswwssssskk...", ".kswssssssssSk..",
     ".kssssssSsssSk..", "kssssssSSssSSSk.", "ksssSsssssSSSSk.", "kSssSSsssSSSSSk.", "kSSSSSSSSSSSSSk.",
     ".kkkkkkkkkkkkk..", "", "", ""},
    {// 14 a lightning bolt
     "........kkkkk...", ".......kyyyyk....", "......kyyyyk.....", ".....kyyyyk......", "....kyyyyk.......",
     "...kyyyykkkkk...", "..kyyyyyyyyyk...", "..kkkkkyyyyk....", "......kyyyk.....", ".....kyyyk......",
     "....kyyyk.......", "...kyyk.........", "..kyyk..........", "..kyk...........", "..kk............", ""},
};


// The checkpoint, a pole on a stone foot with a pennant: lowered and pale
// before it is touched (frame 0); hoisted in red, the warning that no
// restart is left (frame 1); hoisted in green over five lamps of which
// frame k + 2 lights k.
ArtImage Checkpoint(const ManifestSprite& s, int32_t frame) {
    ArtImage img = Art_Clear(s.width, s.height);
    const int32_t bottom = s.height - 1;
    // The pole with its gold knob, and its foot.
    for (int32_t y = 2; y < bottom - 2; ++y) {
        Art_Put(img, 2, y, Art_Ink('k'));
        Art_Put(img, 3, y, Art_Ink('W'));
        Art_Put(img, 4, y, Art_Ink('s'));
        Art_Put(img, 5, y, Art_Ink('k'));
    }
    static const char* const kKnob[] = {".kkkk.", "kylyyk", "kyyyYk", ".kkkk."};
    Art_Paint(img, 1, 0, kKnob, 4);
    static const char* const kFoot[] = {"kkkkkkkk", "kssWssSk", "kSSSSSSk", "kkkkkkkk"};
    Art_Paint(img, 0, bottom - 3, kFoot, 4);

    const bool raised = frame > 0;
    const char cloth = frame == 0 ? 'c' : frame == 1 ? 'r' : 'g';
    const char shade = frame == 0 ? 'W' : frame == 1 ? 'R' : 'G';
    const int32_t top = raised ? 3 : bottom - 11;
    // A pennant narrowing to its tip at the right.
    for (int32_t row = 0; row < 7; ++row) {
        const int32_t reach = 6 + 4 * (3 - std::abs(row - 3)) / 3 + (row == 3 ? 1 : 0); // 6 .. 11 columns
        for (int32_t x = 6; x < 6 + reach && x < s.width; ++x) {
            const bool edge = row == 0 || row == 6 || x == 6 + reach - 1;
            Art_Put(img, x, top + row, edge ? Art_Ink('k') : row >= 4 ? Art_Ink(shade) : Art_Ink(cloth));
        }
    }
    if (!raised) return img;
    // The lamps under the pennant, the count of restarts left.
    const int32_t lamps = frame >= 2 ? frame - 2 : 0;
    for (int32_t x = 6; x < 16 && x < s.width; ++x)
        for (int32_t y = 12; y <= 14; ++y) Art_Put(img, x, y, Art_Ink('k'));
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t x = 7 + 2 * i;
        if (x >= s.width) break;
        Art_Put(img, x, 13, i < lamps ? Art_Ink('y') : frame == 1 ? Art_Ink('R') : Art_Ink('S'));
    }
    return img;
}

} // namespace

bool Art_PrizeSprite(const ManifestSprite& s, std::vector<ArtImage>& frames) {
    if (s.shape == "checkpoint") {
        for (int32_t f = 0; f < s.frames; ++f) frames.push_back(Checkpoint(s, f));
        return true;
    }
    return false;
}

ArtImage Art_InventoryItem(const ManifestSprite& s, int32_t item) {
    ArtImage img = Art_Clear(s.width, s.height);
    Art_Paint(img, (s.width - 16) / 2, (s.height - 16) / 2, kItems[((item % 15) + 15) % 15], 16);
    return img;
}
