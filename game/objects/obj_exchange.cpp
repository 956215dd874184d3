// The exchange: tokens traded with the maker's other games through the
// folder they share. On entering the room the scene reads the two tokens
// other games send (once a program run), writes the two this game sends
// when they have been earned, grants the keys received, then shows the hero
// looking about and every exchange made, each with its flying item and a
// line, and goes back to the world map.
#include "Game.h"

#include <algorithm>

namespace {

constexpr const char* kFolder = "\\Quill Brasswork\\Exchange\\";
// The partner games' marks, appended to the user name before hashing.
constexpr const char* kTagSent = "QBSNDVRT";      // "VORTANE.sns"
constexpr const char* kTagIceKey = "QBSNDMV";     // "MURVEL.sns"
constexpr const char* kTagGoldKey = "QBRCVPST";   // "PASTRIN.sns"
constexpr int32_t kDarkKey = 3, kIceKey = 4, kGoldKey = 5; // entries of the key-item flags
constexpr int32_t kExchanges = 4, kPictureCoins = 7;

std::string Token(Instance* self, Instance* other, const char* tag) {
    return KB(sha1_string_unicode, KB(environment_get_variable, "username") + tag);
}

std::string FilePath(Instance* self, Instance* other, const char* name) {
    return KB(environment_get_variable, "appdata") + kFolder + name;
}

// 1 when the received file exists and its first line is the text expected.
double Received(Instance* self, Instance* other, const char* name, const std::string& expected) {
    const std::string path = FilePath(self, other, name);
    if (!Kit_Gt(KSCRIPT(FS_file_exists, path).Real(), 0.5)) return 0;
    KS(loadfsave) = KSCRIPT(FS_file_text_open_read, path);
    const std::string line = KSCRIPT(FS_file_text_read_string, KS(loadfsave)).Text();
    KSCRIPT(FS_file_text_close, KS(loadfsave));
    return line == expected ? 1 : 0;
}

// A sent file is written once, one line with no line end, and never replaced.
void Send(Instance* self, Instance* other, const char* name, const char* tag) {
    const std::string path = FilePath(self, other, name);
    if (Kit_Gt(KSCRIPT(FS_file_exists, path).Real(), 0.5)) return;
    KS(loadfsave) = KSCRIPT(FS_file_text_open_write, path);
    KSCRIPT(FS_file_text_write_string, KS(loadfsave), Token(self, other, tag));
    KSCRIPT(FS_file_text_close, KS(loadfsave));
}

bool AllPictureCoins() {
    for (int32_t c = 0; c < kPictureCoins; ++c)
        if (!Global_Flag(gvar_vcoin, c)) return false;
    return true;
}

bool AnyExchange() {
    for (int32_t e = 0; e < kExchanges; ++e)
        if (Global_Flag(gvar_exchange, e)) return true;
    return false;
}

void TurnAround(Instance* self, [[maybe_unused]] Instance* other) { KV(image_xscale) = -KV(image_xscale); }

} // namespace

KIT_EVENT(obj_exchange, Create, 0) {
    KSCRIPT(scr_pelkowalk);
    KV(image_speed) = 0;
    KG(activeshader) = 2; // the film shader
    // The received tokens are read on the first visit of a program run.
    if (Kit_Eq(KG_AT(exchange, 0), -1)) {
        KB(event_user, 0);
        KG_AT(exchange, 1) = 0;
        KG_AT(exchange, 2) = 0;
    }
    KB(event_user, 1);
    if (Global_Flag(gvar_exchange, 0)) KG_AT(specialitems, kDarkKey) = 1;
    if (Global_Flag(gvar_exchange, 3)) KG_AT(specialitems, kGoldKey) = 1;
    KS(turn) = 5;
    KV_AT(alarm, 0) = 30;
}

// The hero looks about, then the exchanges made, or that there were none.
KIT_EVENT(obj_exchange, Alarm, 0) {
    KS(turn) -= 1;
    if (Kit_Gt(KS(turn), 1)) {
        KV_AT(alarm, 0) = 10;
        TurnAround(self, other);
    } else if (Kit_Eq(KS(turn), 1)) {
        KV_AT(alarm, 0) = 60;
        TurnAround(self, other);
    } else if (!AnyExchange()) {
        KS(ID) = Message_Show(self, other, KR(spr_pelkomug), "Nothing happened...");
        KV_AT(alarm, 1) = 30;
    } else {
        KS(step) = 0;
        KV_AT(alarm, 2) = 1;
    }
}

KIT_EVENT(obj_exchange, Alarm, 1) { RoomWarp_ChangeRoom(self, other, KR(rmMapScreen)); }

// The next exchange made: its item flies in or away.
KIT_EVENT(obj_exchange, Alarm, 2) {
    if (Kit_Eq(KS(step), kExchanges)) {
        KV_AT(alarm, 1) = 30;
        return;
    }
    const int32_t step = int32_t(KB(round, KS(step)));
    if (!Global_Flag(gvar_exchange, step)) {
        KS(step) += 1;
        KV_AT(alarm, 2) = 1;
        return;
    }
    if (step == 0) {
        KB(instance_create, 0, 0, KR(obj_receivedkey));
    } else if (step == 1) {
        KB(instance_create, KV(x) - 8, KV(y) + 8, KR(obj_vcoin_fake));
    } else if (step == 2) {
        const double key = KB(instance_create, KV(x) - 8, KV(y) + 8, KR(obj_vcoin_fake));
        KV_ON(key, sprite_index) = KR(spr_spkeys);
        KV_ON(key, image_index) = 1;
    } else {
        const double key = KB(instance_create, 0, 0, KR(obj_receivedkey));
        KV_ON(key, image_index) = 2;
    }
    KV_AT(alarm, 3) = 30;
}

// The exchange's line, once its flying items have gone.
KIT_EVENT(obj_exchange, Alarm, 3) {
    if (KEXISTS(KR(obj_vcoin_fake)) || KEXISTS(KR(obj_receivedkey))) {
        KV_AT(alarm, 3) = 1;
        return;
    }
    struct Said {
        int32_t sound;
        const char* text;
    };
    const Said said[kExchanges] = {
        {KR(snd_magic), "Received Dark Key..."},
        {KR(snd_explode), "A strange jolt of color blotting energy has been ejected towards an alternate dimension..."},
        {KR(snd_chest), "The Ice Key seems to have unlocked something in a parallel world..."},
        {KR(snd_magic), "Received Gold Key..."},
    };
    const int32_t step = std::clamp(int32_t(KB(round, KS(step))), 0, kExchanges - 1);
    KS(ID) = Message_Show(self, other, KR(spr_pelkomug), said[step].text);
    KB(audio_play_sound, said[step].sound, 0, 0);
    KS(step) += 1;
    KV_AT(alarm, 2) = 30;
}

// Receive: the dark key's file holds the user name itself, the gold key's
// the user name's token.
KIT_EVENT(obj_exchange, Other, 10) {
    KG_AT(exchange, 0) = Received(self, other, "VREXMIGHT.sns", KB(environment_get_variable, "username"));
    KG_AT(exchange, 3) = Received(self, other, "PASTRIN.sns", Token(self, other, kTagGoldKey));
}

// Send what has become sendable; the coins and the ice key stay the player's.
KIT_EVENT(obj_exchange, Other, 11) {
    if (!Global_Flag(gvar_exchange, 1) && AllPictureCoins()) {
        KG_AT(exchange, 1) = 1;
        Send(self, other, "VORTANE.sns", kTagSent);
    }
    if (!Global_Flag(gvar_exchange, 2) && Global_Flag(gvar_specialitems, kIceKey)) {
        KG_AT(exchange, 2) = 1;
        Send(self, other, "MURVEL.sns", kTagIceKey);
    }
}
