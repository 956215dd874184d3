// The resource group's registration in both generations, its defaults and
// report texts, and the asset lookups.
#include "ResourceTestFixture.h"

#include <algorithm>
#include <map>

#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "option/Option_Main.h"
#include "path/CPath.h"
#include "room/Room_Class.h"

using namespace restest;

namespace {

// The rows whose count or presence depends on the generation: {800, older},
// -1 where the row is not registered.
const std::map<std::string, std::pair<int32_t, int32_t>> kByGeneration = {
    {"sprite_add", {6, 8}},
    {"sprite_create_from_screen", {8, 10}},
    {"sprite_add_from_screen", {7, 5}},
    {"sprite_create_from_surface", {9, 11}},
    {"sprite_add_from_surface", {8, 6}},
    {"sprite_replace", {7, 9}},
    {"sprite_add_sprite", {1, -1}},
    {"sprite_replace_sprite", {2, -1}},
    {"sprite_save_strip", {2, -1}},
    {"sprite_add_alpha", {-1, 6}},
    {"sprite_replace_alpha", {-1, 7}},
    {"background_create_color", {3, 4}},
    {"background_replace", {4, 5}},
    {"background_create_from_screen", {6, 7}},
    {"background_create_from_surface", {7, 8}},
    {"background_create_gradient", {5, 6}},
    {"background_add", {3, 4}},
    {"background_add_background", {1, -1}},
    {"background_replace_background", {2, -1}},
    {"background_add_alpha", {-1, 2}},
    {"background_replace_alpha", {-1, 3}},
};

// Reads the table as it stands now, in registration order, so the answer depends on which
// generation was registered last.
std::vector<std::string> RegisteredNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Code_Function_Count; ++i) names.push_back(Code_Function_Rows[i].name);
    return names;
}

} // namespace

// Compares the whole list with the table in place when the test starts, which must be the newer
// one, and then registers each generation in turn. The totals follow from kByGeneration: five rows
// exist only in the newer table and four only in the older one, so 178 - 5 + 4 = 177. A new
// builtin has to go into the list at its place and raise the totals.
TEST_F(ResourceTest, GroupRegistersInOrderWithTheCountsOfEachGeneration) {
    const std::vector<std::string> expected = {
        "sprite_name", "sprite_exists", "sprite_get_name", "sprite_get_number", "sprite_get_width",
        "sprite_get_height", "sprite_get_transparent", "sprite_get_smooth", "sprite_get_preload",
        "sprite_get_xoffset", "sprite_get_yoffset", "sprite_get_bbox_mode", "sprite_get_bbox_left",
        "sprite_get_bbox_right", "sprite_get_bbox_top", "sprite_get_bbox_bottom", "sprite_get_precise",
        "sprite_collision_mask", "sprite_set_cache_size", "sprite_set_cache_size_ext", "font_set_cache_size",
        "sprite_get_tpe", "sprite_set_offset", "sprite_set_bbox_mode", "sprite_set_bbox", "sprite_set_precise",
        "sprite_set_alpha_from_sprite", "sprite_add", "sprite_create_from_screen", "sprite_add_from_screen",
        "sprite_create_from_surface", "sprite_add_from_surface", "sprite_replace", "sprite_add_sprite",
        "sprite_replace_sprite", "sprite_save_strip", "sprite_delete", "sprite_duplicate", "sprite_assign",
        "sprite_merge", "sprite_save", "background_name", "background_exists", "background_get_name",
        "background_get_width", "background_get_height", "background_get_transparent", "background_get_smooth",
        "background_get_preload", "background_set_alpha_from_background", "background_create_color",
        "background_replace", "background_create_from_screen", "background_create_from_surface",
        "background_create_gradient", "background_add", "background_add_background",
        "background_replace_background", "background_delete", "background_duplicate", "background_assign",
        "background_save", "sound_name", "sound_exists", "sound_get_name", "sound_get_kind",
        "sound_get_preload", "sound_discard", "sound_restore", "sound_add", "sound_replace", "sound_delete",
        "font_name", "font_exists", "font_get_name", "font_get_fontname", "font_get_size", "font_get_bold",
        "font_get_italic", "font_get_first", "font_get_last", "font_add", "font_replace", "font_add_sprite",
        "font_add_sprite_ext", "font_replace_sprite", "font_replace_sprite_ext", "font_delete", "script_name",
        "script_exists", "script_get_name", "script_get_text", "script_execute", "path_name", "path_exists",
        "path_get_name", "path_get_length", "path_get_kind", "path_get_closed", "path_get_precision",
        "path_get_number", "path_get_point_x", "path_get_point_y", "path_get_point_speed", "path_get_x",
        "path_get_y", "path_get_speed", "path_set_kind", "path_set_closed", "path_set_precision", "path_add",
        "path_duplicate", "path_assign", "path_append", "path_delete", "path_add_point", "path_insert_point",
        "path_change_point", "path_delete_point", "path_clear_points", "path_reverse", "path_mirror",
        "path_flip", "path_rotate", "path_rescale", "path_shift", "timeline_name", "timeline_exists",
        "timeline_get_name", "timeline_add", "timeline_delete", "timeline_moment_clear", "timeline_moment_add",
        "object_name", "object_exists", "object_get_name", "object_get_sprite", "object_get_solid",
        "object_get_visible", "object_get_depth", "object_get_persistent", "object_get_mask",
        "object_get_parent", "object_get_physics", "object_is_ancestor", "object_set_sprite",
        "object_set_solid", "object_set_visible", "object_set_depth", "object_set_persistent",
        "object_set_mask", "object_set_parent", "object_add", "object_delete", "object_event_clear",
        "object_event_add", "room_name", "room_exists", "room_get_name", "room_set_width", "room_set_height",
        "room_set_caption", "room_set_persistent", "room_set_code", "room_set_background_color",
        "room_set_background", "room_set_view", "room_set_view_enabled", "room_add", "room_duplicate",
        "room_assign", "room_instance_add", "room_instance_clear", "room_tile_add", "room_tile_add_ext",
        "room_tile_clear", "asset_get_index", "asset_get_type",
    };
    EXPECT_EQ(RegisteredNames(), expected);
    EXPECT_EQ(Resource_RegistrationCount(800), 178);
    EXPECT_EQ(Resource_RegistrationCount(700), 177);

    // 700 has to come last: the checks after the loop read the table that the last Register left.
    for (int32_t generation : {800, 700}) {
        Register(generation);
        EXPECT_EQ(Code_Function_Count, generation == 800 ? 178 : 177);
        for (const auto& [name, counts] : kByGeneration) {
            int32_t want = generation == 800 ? counts.first : counts.second;
            const BuiltinFunction* row = Row(name.c_str());
            if (want < 0) {
                EXPECT_EQ(row, nullptr) << name << " in " << generation;
            } else {
                ASSERT_NE(row, nullptr) << name << " in " << generation;
                EXPECT_EQ(row->argCount, want) << name << " in " << generation;
            }
        }
        EXPECT_EQ(Row("script_execute")->argCount, FUNCTION_ARGS_ANY);
        EXPECT_EQ(Row("room_set_view")->argCount, 16);
    }
    // The older order: the alpha rows stand where the unsupported ones do.
    std::vector<std::string> older = RegisteredNames();
    // sprite_add_sprite, sprite_replace_sprite and sprite_save_strip are gone here, so
    // sprite_delete follows right after the two alpha rows.
    auto at = std::find(older.begin(), older.end(), "sprite_replace");
    ASSERT_NE(at, older.end());
    EXPECT_EQ(*(at + 1), "sprite_add_alpha");
    EXPECT_EQ(*(at + 2), "sprite_replace_alpha");
    EXPECT_EQ(*(at + 3), "sprite_delete");
    at = std::find(older.begin(), older.end(), "background_add");
    EXPECT_EQ(*(at + 1), "background_add_alpha");
    EXPECT_EQ(*(at + 2), "background_replace_alpha");
    EXPECT_EQ(*(at + 3), "background_delete");
}

// One builtin call with the result and the report it must give. A null error demands that no
// report is made at all.
struct DefaultCase {
    const char* name;
    std::vector<Arg> args;
    double result;       // -999: left as the caller passed it
    const char* error;   // the non-fatal report, or null for none
};

// No resource is made first, so even index 0 is missing. The usual answers are -1 from a query on
// a missing index, 0 from a delete or duplicate, and the untouched -999 from an assign.
TEST_F(ResourceTest, MissingResourcesGiveTheDefaultsAndReports) {
    // The order of the rows matters to the log checks at the end: unsupported builtins stand next
    // to each other, so that two of their messages come out joined. In the room_tile_add row both
    // room 5 and background 7 are missing, and the report is the one about the background.
    const std::vector<DefaultCase> cases = {
        {"sprite_get_width", {9}, -1, nullptr},
        {"sprite_get_bbox_right", {-1}, -1, nullptr},
        {"sprite_exists", {9}, 0, nullptr},
        {"sprite_delete", {9}, 0, "Trying to delete non-existing sprite."},
        {"sprite_set_cache_size", {0, 5}, 0, nullptr},
        {"sprite_set_cache_size_ext", {0, 5, 1}, 0, nullptr},
        {"font_set_cache_size", {0, 5}, 0, nullptr},
        {"sprite_get_tpe", {0, 0}, 0, nullptr},
        {"sprite_add_sprite", {"a"}, -1, nullptr},
        {"background_replace_background", {0, "a"}, -1, nullptr},
        {"background_get_height", {0}, -1, nullptr},
        {"background_delete", {-1}, 0, "Trying to delete non-existing background."},
        {"background_duplicate", {4}, 0, "Trying to duplicate non-existing background."},
        {"background_assign", {0, 4}, -999, "Error assigning a background."},
        {"font_get_size", {3}, -1, nullptr},
        {"font_delete", {3}, 0, "Trying to delete non-existing font."},
        {"font_add_sprite", {3, 32, 1, 0}, 0, "Trying to create font from non-existing sprite."},
        {"script_exists", {0}, 0, nullptr},
        {"script_execute", {"scr"}, -999, "Trying to execute non-existing script."},
        {"script_execute", {7, 1, 2}, -999, "Trying to execute non-existing script."},
        {"path_get_length", {2}, -1, nullptr},
        {"path_get_point_speed", {2, 0}, -1, nullptr},
        {"path_duplicate", {2}, 0, "Trying to duplicate non-existing path."},
        {"path_delete", {2}, 0, "Trying to delete non-existing path."},
        {"path_append", {2, 3}, -999, "Appending to non-existing path."},
        {"timeline_add", {}, -1, nullptr},
        {"timeline_exists", {-1}, 0, nullptr},
        {"timeline_delete", {0}, 0, "Trying to delete non-existing timeline."},
        {"timeline_moment_add", {0, 1, "x = 1"}, -999, nullptr},
        {"object_get_depth", {4}, -1, nullptr},
        {"object_is_ancestor", {4, 1}, -1, nullptr},
        {"object_delete", {4}, 0, "Trying to delete non-existing object."},
        {"object_event_add", {0, 0, 0, "x = 1"}, -999, nullptr},
        {"room_duplicate", {5}, 0, "Trying to duplicate non-existing room."},
        {"room_assign", {5, 6}, -999, "Error assigning a room."},
        {"room_instance_add", {5, 0, 0, 0}, -1, nullptr},
        {"room_tile_add", {5, 7, 0, 0, 8, 8, 0, 0, 0}, -1, "Background does not exist."},
        {"asset_get_index", {"nothing_here"}, -1, nullptr},
        {"asset_get_index", {""}, -1, nullptr},
        {"asset_get_index", {3}, -1, nullptr},
        {"asset_get_type", {"nothing_here"}, -1, nullptr},
    };
    for (const DefaultCase& c : cases) {
        // The report text grows from call to call, so it is emptied before each case; otherwise an
        // earlier report would satisfy or spoil the check. The general log is kept, since it is
        // searched after the loop.
        errors.text.clear();
        EXPECT_EQ(Real(c.name, c.args), c.result) << c.name;
        if (c.error != nullptr) {
            EXPECT_TRUE(errors.Has(c.error)) << c.name << ": " << errors.text;
        } else {
            EXPECT_EQ(errors.text, "") << c.name;
        }
    }
    EXPECT_EQ(general.text.find("unsupported function\n"), std::string::npos); // no newline of its own
    // Holds because the message ends without a line break: two calls in a row leave the same words
    // side by side.
    EXPECT_TRUE(general.Has("unsupported functionunsupported function"));
    EXPECT_TRUE(general.Has("timeline_moment_add :: deprecated function\n"));
    EXPECT_TRUE(general.Has("object_event_add :: deprecated function\n"));
}

// Each kind listed has two builtins for the name, and they must agree whether the index exists or
// not; an index that does not exist gives a fixed text and no failure.
TEST_F(ResourceTest, NameBuiltinsShareOneTextPerKind) {
    int32_t path = Path_Add();
    int32_t room = Room_Add();
    for (const char* kind : {"sprite", "background", "sound", "font", "script", "path", "timeline", "object", "room"}) {
        std::string a = std::string(kind) + "_name", b = std::string(kind) + "_get_name";
        for (int32_t index : {-1, 0, 1, 40}) {
            EXPECT_EQ(Text(a.c_str(), {index}), Text(b.c_str(), {index})) << kind << " " << index;
        }
        EXPECT_EQ(Text(a.c_str(), {40}), "<undefined>") << kind;
    }
    EXPECT_EQ(Text("path_name", {path}), "__newpath" + std::to_string(path));
    EXPECT_EQ(Text("room_get_name", {room}), "__newroom" + std::to_string(room));
}

// An index alone does not tell the kind, because each kind numbers its own resources: the sprite
// gets 0 although an object and a path were added before it. The type is what tells them apart: 0
// for an object, 1 for a sprite and 5 for a path.
TEST_F(ResourceTest, AssetLookupsTryTheKindsInOrder) {
    GameObject* obj = Object_GetByIndex(Object_Add());
    obj->SetName("shared");
    int32_t path = Path_Add();
    Sprite_Add(nullptr, nullptr); // "__newsprite0"
    EXPECT_EQ(Real("asset_get_type", {"__newsprite0"}), 1);
    EXPECT_EQ(Real("asset_get_index", {"__newsprite0"}), 0);
    std::string pathName = "__newpath" + std::to_string(path);
    EXPECT_EQ(Real("asset_get_type", {pathName.c_str()}), 5);
    EXPECT_EQ(Real("asset_get_index", {pathName.c_str()}), path);
    // A name both an object and a sprite have is the object's.
    obj->SetName("__newsprite0");
    // The sprite has kept its name, and the same text that gave 1 above now gives 0, because
    // objects are tried before sprites.
    EXPECT_EQ(Real("asset_get_type", {"__newsprite0"}), 0);
    EXPECT_EQ(Real("asset_get_index", {"__newsprite0"}), obj->m_index);
}

TEST_F(ResourceTest, ObjectParentsRefuseCyclesAndAnswerAncestry) {
    int32_t a = int32_t(Real("object_add"));
    int32_t b = int32_t(Real("object_add"));
    EXPECT_EQ(Real("object_get_parent", {a}), -1);
    EXPECT_EQ(Real("object_get_visible", {a}), 1);
    EXPECT_EQ(Real("object_get_solid", {a}), 0);
    EXPECT_EQ(Real("object_get_sprite", {a}), -1);

    Call("object_set_parent", {a, a});
    EXPECT_TRUE(errors.Has("Creating a cycle in the parent relation."));
    Call("object_set_parent", {b, a});
    EXPECT_EQ(Real("object_is_ancestor", {b, a}), 1);
    // Without this the message left by the first refusal would make the next check pass by itself.
    errors.text.clear();
    // b already has a as its parent, so this would close the ring a, b, a, and a walk up the
    // parents would not end.
    Call("object_set_parent", {a, b});
    EXPECT_TRUE(errors.Has("Creating a cycle in the parent relation."));
    errors.text.clear();
    Call("object_set_parent", {a, 77});
    EXPECT_TRUE(errors.Has("Setting a non-existing parent."));
    EXPECT_EQ(Real("object_is_ancestor", {a, b}), 0);
    EXPECT_EQ(Real("object_is_ancestor", {a, a}), 0);
    // The -1 that stands for no parent counts as an ancestor: a has no parent, so asking for -1
    // gives 1.
    EXPECT_EQ(Real("object_is_ancestor", {a, -1}), 1);

    // -1 removes the link. The object's parent pointer has to become null as well, or it would
    // still lead to a, which is deleted further down.
    Call("object_set_parent", {b, -1});
    EXPECT_EQ(Real("object_is_ancestor", {b, a}), 0);
    EXPECT_EQ(Object_GetByIndex(b)->m_parentObject, nullptr);

    // The fraction is cut off towards zero: -2.7 becomes -2, not -3.
    Call("object_set_depth", {a, -2.7});
    EXPECT_EQ(Real("object_get_depth", {a}), -2);
    // Flags are numbers here: 0.5 counts as true and 0.4 as false, so a plain test against zero
    // would give the wrong answer for 0.4.
    Call("object_set_solid", {a, 0.5});
    EXPECT_EQ(Real("object_get_solid", {a}), 1);
    Call("object_set_visible", {a, 0.4});
    EXPECT_EQ(Real("object_get_visible", {a}), 0);

    EXPECT_EQ(Real("object_delete", {a}), 1);
    errors.text.clear();
    EXPECT_EQ(Real("object_delete", {a}), 0);
    EXPECT_TRUE(errors.Has("Trying to delete non-existing object."));
}

TEST_F(ResourceTest, PathEditsThroughTheBuiltins) {
    int32_t p = int32_t(Real("path_add"));
    Call("path_add_point", {p, 0, 0, 100});
    Call("path_add_point", {p, 10, 0, 50});
    EXPECT_EQ(Real("path_get_number", {p}), 2);
    // The path exists but point 99 does not: the answer is 1, not the -1 given for a missing path.
    EXPECT_EQ(Real("path_get_point_speed", {p, 99}), 1);
    // Source and destination are the same path, so the points to copy have to be counted before
    // copying starts: 2 + 2 = 4. Counting while adding would not come to an end.
    Call("path_append", {p, p});
    EXPECT_EQ(Real("path_get_number", {p}), 4);
    Call("path_assign", {p, p});
    EXPECT_TRUE(errors.Has("ERROR: Can not assign a path to itself!"));
    EXPECT_TRUE(errors.Has("Error assigning a path."));
    int32_t empty = int32_t(Real("path_add"));
    // With no points there is nothing to interpolate, so x falls back to 0 and the speed to 100.
    EXPECT_EQ(Real("path_get_x", {empty, 0.5}), 0);
    EXPECT_EQ(Real("path_get_speed", {empty, 0.5}), 100);
    EXPECT_EQ(Real("path_delete", {empty}), 1);
    EXPECT_EQ(Real("path_exists", {empty}), 0);
}

// Works on the Room object directly, so the builtins are checked by what they leave in the
// definition. None of the calls may report, including those with odd input, because the error text
// is read once at the end.
TEST_F(ResourceTest, RoomEditsChangeTheDefinitionOnly) {
    int32_t r = int32_t(Real("room_add"));
    Room* room = Room_Get(r);
    room->views[0].wview = 432;
    std::vector<Arg> view = {r, 8, 1};
    for (int i = 0; i < 13; ++i) view.push_back(7);
    Call("room_set_view", view);
    // The first call names view 8 and must go by without a report; the second sends the same
    // values to view 0, where 7 replaces the 432 set above.
    view[1] = 0;
    Call("room_set_view", view);
    EXPECT_EQ(room->views[0].wview, 7);
    EXPECT_EQ(room->views[0].object, 7);

    // Set to 3 beforehand to show that the call puts the scale back to 1.
    room->backgrounds[2].xscale = 3;
    Call("room_set_background", {r, 2, 1, 0, 4, 1.5, 2.5, 1, 0, 0.5, 0, 0.25});
    EXPECT_EQ(room->backgrounds[2].xscale, 1.0f);
    EXPECT_EQ(room->backgrounds[2].index, 4);
    EXPECT_EQ(room->backgrounds[2].x, 1.5f);
    EXPECT_EQ(room->backgrounds[2].alpha, 0.25f);

    Call("room_set_caption", {r, "Hello"});
    EXPECT_STREQ(room->caption, "Hello");
    Call("room_set_code", {r, "x = 1"});
    EXPECT_STREQ(room->creationCodeText, "x = 1");
    // A number in place of the text takes the code away: the pointer becomes null rather than an
    // empty string.
    Call("room_set_code", {r, 0});
    EXPECT_EQ(room->creationCodeText, nullptr);
    EXPECT_EQ(errors.text, "");
}

// With newAudio on, the three calls give back the caller's -999 and report nothing, even though
// neither the file nor sound 3 exists.
TEST_F(ResourceTest, LegacySoundBuiltinsDoNothingUnderTheNewAudioSystem) {
    g_GameOptions.newAudio = 1;
    EXPECT_EQ(Real("sound_add", {"missing.wav", 0, 1}), -999);
    EXPECT_EQ(Real("sound_delete", {3}), -999);
    EXPECT_EQ(Real("sound_replace", {3, "missing.wav", 0, 1}), -999);
    EXPECT_EQ(errors.text, "");
    // g_GameOptions is global, so the flag goes back to 0 here, which also lets the same delete
    // now reach its report.
    g_GameOptions.newAudio = 0;
    EXPECT_EQ(Real("sound_delete", {3}), -999); // a real, its number untouched
    EXPECT_TRUE(errors.Has("Trying to delete non-existing sound."));
    EXPECT_EQ(Real("sound_get_kind", {3}), -1);
    EXPECT_EQ(Real("sound_get_preload", {3}), -1);
}

// Three instances of one object tell the cases apart: one shows the sprite, one shows another
// sprite, and one shows it but is deactivated. A change to the sprite's origin moves the boxes of
// the first and the last, so both need marking; a deactivated instance left out would come back
// with an old box.
TEST_F(ResourceTest, SpriteSettingsMarkTheBoxesOfInstancesShowingTheSprite) {
    int32_t s = Sprite_Add(nullptr, nullptr);
    int32_t other = Sprite_Add(nullptr, nullptr);
    int32_t obj = Object_Add();
    RoomInstances room;
    Instance_SetCurrentRoom(&room);
    Instance* shows = Room_AddInstance(&room, 0, 0, obj);
    Instance* masked = Room_AddInstance(&room, 0, 0, obj);
    Instance* away = Room_AddInstance(&room, 0, 0, obj);
    shows->sprite_index = s;
    masked->sprite_index = other;
    away->sprite_index = s;
    Instance_SetDeactivated(away, true);
    // Carries out the deactivation before the change, so that away is no longer among the active
    // instances when the sprite is edited.
    Room_UpdateActivation(&room);
    // Making the instances and setting them up may already have marked them; clearing the marks
    // leaves just what the next call does.
    for (Instance* i : {shows, masked, away}) i->bbox_dirty = 0;
    Call("sprite_set_offset", {s, 3, 4});
    EXPECT_EQ(Real("sprite_get_xoffset", {s}), 3);
    EXPECT_EQ(shows->bbox_dirty, 1);
    EXPECT_EQ(away->bbox_dirty, 1);
    EXPECT_EQ(masked->bbox_dirty, 0);
    Room_ClearActiveInstances(&room);
    Room_ClearDeactivatedInstances(&room);
    // The room is a local object and must not remain the current one after it is gone.
    Instance_SetCurrentRoom(nullptr);
}
