/*
 * Exercises the object table through the shared fixture. Some cases build an OBJT chunk with the
 * form builder and load it through a container view, while others add objects directly and link
 * them by hand. They check the parsed fields, the refusal of malformed records, parent and family
 * links, lookup order and deletion. The table, the game header version, the console, the compile
 * hook and the last wad error are global. Cases that load more than once therefore call Object_End
 * and Object_Init between loads, and hooks are put back before a case ends.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKit_Objects.h"
#include "ObjectTestFixture.h"
#include "code/CEvent.h"
#include "code/Code_ContainerView.h"
#include "code/Code_Error.h"
#include "code/Code_EventNames.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"

namespace {

// The view points into bytes, so the two are kept together and the vector must not be resized or
// destroyed while the view is in use.
struct Loaded {
    std::vector<uint8_t> bytes;
    ContainerView view;
};

// Writes the objects with formkit and reads the OBJT chunk back.
bool LoadObjects(const std::vector<FormObject>& objects, uint8_t version, Loaded* out) {
    CFormBuilder builder;
    // The same version goes to the writer here and to the global header below, so the record
    // layout and the version in force during the load agree. The header keeps that version after
    // the call.
    FormKit_WriteOBJT(builder, objects, version);
    out->bytes = builder.Build();
    // The view can only be taken once the built bytes rest in out, since it stores their address
    // and size.
    out->view = {out->bytes.data(), static_cast<uint32_t>(out->bytes.size())};
    g_GameHeader.version = version;
    return Object_Load(out->view, builder.PayloadOffset("OBJT"));
}

// Gives an event a single action carrying the text, in contrast to the tests' {n, {}} events,
// which have a sub-type and no action.
FormObjectEvent TextEvent(int32_t subType, const char* text) {
    FormObjectEvent e;
    e.subType = subType;
    e.actions.push_back({0, true, text});
    return e;
}

} // namespace

// One load covers the whole record: obj_grandchild descends from obj_child and obj_parent,
// obj_otherchild from obj_other, and record 3 is absent. The expectations below depend on these
// positions, because parents and collision sub-types refer to objects by index.
TEST_F(ObjectTest, ContainerObjectsLoadWithParentsEventsAndPhysics) {
    std::vector<FormObject> objects(6);
    objects[0].name = "obj_parent";
    objects[0].events[3].push_back(TextEvent(0, "x = 1"));
    objects[0].events[4].push_back(TextEvent(4, "y = 2")); // collides with obj_other
    objects[1].name = "obj_child";
    objects[1].parent = 0;
    objects[1].depth = -5;
    objects[1].solid = true;
    objects[1].persistent = true;
    objects[1].visible = false;
    objects[1].events[2].push_back({3, {}}); // an alarm without code
    objects[2].name = "obj_grandchild";
    objects[2].parent = 1;
    // The low part of the word gives sprite 5, and the set top bit is what should leave
    // g_ObjectSpriteMarker nonzero.
    objects[2].spriteWord = 0x80000005u;
    objects[2].usesPhysics = true;
    objects[2].shape = 0;
    objects[2].density = 2.5f;
    objects[2].friction = 0.75f;
    objects[2].kinematic = true;
    objects[2].vertices = {{0, 0}, {8, 0}};
    // An absent record still takes up its index, so the count is 6 and obj_other stays at 4.
    objects[3].present = false;
    objects[4].name = "obj_other";
    objects[4].parent = 100000;
    objects[5].name = "obj_otherchild";
    objects[5].parent = 4;
    objects[5].mask = 7;

    // Cleared first, so that a nonzero value after the load can only come from this load.
    g_ObjectSpriteMarker = 0;
    Loaded loaded;
    ASSERT_TRUE(LoadObjects(objects, GEN8_CURRENT_VERSION, &loaded));

    EXPECT_EQ(g_ObjectCount, 6);
    EXPECT_FALSE(Object_Exists(3));
    EXPECT_STREQ(Object_GetName(3), "<undefined>");
    EXPECT_EQ(Object_Find("obj_grandchild"), 2);
    EXPECT_EQ(Object_Find("OBJ_GRANDCHILD"), -1);

    GameObject* parent = Object_GetByIndex(0);
    GameObject* child = Object_GetByIndex(1);
    GameObject* grandchild = Object_GetByIndex(2);
    GameObject* other = Object_GetByIndex(4);
    // An object without a parent holds -100 here, and HasAncestor must not take that value for a
    // real index.
    EXPECT_EQ(parent->m_parent, -100);
    EXPECT_EQ(parent->m_parentObject, nullptr);
    EXPECT_EQ(child->m_parentObject, parent);
    EXPECT_EQ(grandchild->m_parentObject, child);
    EXPECT_EQ(other->m_parentObject, nullptr) << "an index of 100000 names no object";
    EXPECT_EQ(Object_GetByIndex(5)->m_mask, 7);

    EXPECT_EQ(child->m_depth, -5);
    EXPECT_TRUE(child->IsSolid());
    EXPECT_TRUE(child->IsPersistent());
    EXPECT_FALSE(child->IsVisible());
    EXPECT_TRUE(parent->IsVisible());

    EXPECT_EQ(grandchild->m_sprite, 5);
    EXPECT_NE(g_ObjectSpriteMarker, 0u);
    EXPECT_EQ(parent->m_sprite, -1);
    EXPECT_TRUE(grandchild->m_usesPhysics);
    EXPECT_EQ(grandchild->m_shape, 0);
    EXPECT_EQ(grandchild->m_density, 2.5f);
    EXPECT_EQ(grandchild->m_friction, 0.75f);
    EXPECT_TRUE(grandchild->m_kinematic);
    ASSERT_EQ(grandchild->m_vertexCount, 2);
    EXPECT_EQ(grandchild->m_vertices[1].x, 8.0f);

    // Events through the parent chain.
    ASSERT_NE(parent->GetEvent(3, 0), nullptr);
    EXPECT_STREQ(parent->GetEvent(3, 0)->m_text, "x = 1");
    // GetEvent looks at the object's own events only, while HasEvent also climbs to the parents,
    // so the same query gives null here and true on the next line.
    EXPECT_EQ(grandchild->GetEvent(3, 0), nullptr);
    EXPECT_TRUE(grandchild->HasEvent(3, 0));
    EXPECT_FALSE(other->HasEvent(3, 0));
    EXPECT_EQ(child->GetEvent(2, 3), nullptr) << "an event without code is no event";
    EXPECT_EQ(child->GetEvent(2, 99), nullptr);
    // Both sides climb: object 5 has no handler anywhere, so its parent 4 is tried, and the
    // handler for 4 is found two levels above obj_grandchild, on obj_parent.
    EXPECT_EQ(grandchild->HasEventInherited(4, 5), parent->GetEvent(4, 4))
        << "a collision with a child of obj_other finds the handler for obj_other";
    // Sub-type 2 is obj_grandchild itself, whose chain is 2, 1, 0, and no handler names any of
    // these.
    EXPECT_EQ(grandchild->HasEventInherited(4, 2), nullptr);
    EXPECT_TRUE(grandchild->HasAncestor(0));
    EXPECT_TRUE(grandchild->HasAncestor(1));
    // An object does not count as its own ancestor.
    EXPECT_FALSE(grandchild->HasAncestor(2));
    EXPECT_FALSE(parent->HasAncestor(-100));

    // Family lists.
    Instance* a = Add(grandchild);
    Instance* b = Add(child);
    EXPECT_EQ(Ids(grandchild->m_instances), std::vector<int32_t>{a->id});
    EXPECT_EQ(Ids(child->m_instances), std::vector<int32_t>{b->id});
    // A family list holds the object's own instances and those of its descendants, here in the
    // order they were added, whereas m_instances holds only direct ones.
    EXPECT_EQ(Ids(child->m_familyInstances), (std::vector<int32_t>{a->id, b->id}));
    EXPECT_EQ(Ids(parent->m_familyInstances), (std::vector<int32_t>{a->id, b->id}));
    EXPECT_EQ(parent->m_instances.count, 0);
    EXPECT_TRUE(grandchild->RemoveInstance(a));
    EXPECT_EQ(Ids(parent->m_familyInstances), std::vector<int32_t>{b->id});
    EXPECT_FALSE(grandchild->RemoveInstance(a));
    // Puts back the membership taken away above, so the object's lists match the room again before
    // the teardown clears it.
    grandchild->AddInstance(a);

    // The next object added takes the record count as its index.
    EXPECT_EQ(Object_Add(), 6);
    EXPECT_STREQ(Object_GetName(6), "__newobject6");
}

// Each written physics value differs from the expected default, so a value read from the file by
// mistake would show: friction 0.9 must become 0.2, awake false must become true and kinematic
// true must become false.
TEST_F(ObjectTest, OlderFormatsFillThePhysicsDefaults) {
    std::vector<FormObject> objects(1);
    objects[0].name = "obj_a";
    objects[0].usesPhysics = true;
    objects[0].friction = 0.9f;
    objects[0].awake = false;
    objects[0].kinematic = true;
    objects[0].vertices = {{1, 2}};
    objects[0].events[0].push_back(TextEvent(0, "a = 1"));
    Loaded loaded;
    ASSERT_TRUE(LoadObjects(objects, 8, &loaded));
    GameObject* obj = Object_GetByIndex(0);
    EXPECT_TRUE(obj->m_usesPhysics);
    EXPECT_EQ(obj->m_friction, 0.2f);
    EXPECT_TRUE(obj->m_awake);
    EXPECT_FALSE(obj->m_kinematic);
    ASSERT_EQ(obj->m_vertexCount, 1);
    EXPECT_EQ(obj->m_vertices[0].y, 2.0f);
    EXPECT_NE(obj->GetEvent(0, 0), nullptr);

    Object_End();
    Object_Init();
    objects[0].vertices.clear();
    ASSERT_TRUE(LoadObjects(objects, 5, &loaded));
    // Fetched again because the table was torn down and rebuilt since the first load.
    obj = Object_GetByIndex(0);
    EXPECT_FALSE(obj->m_usesPhysics) << "no physics block before version 6";
    EXPECT_NE(obj->GetEvent(0, 0), nullptr);
}

TEST_F(ObjectTest, DamagedRecordsAreRefused) {
    std::vector<FormObject> objects(1);
    objects[0].name = "obj_a";
    objects[0].vertices = {{1, 2}};
    objects[0].events[3].push_back(TextEvent(0, "a = 1"));
    CFormBuilder builder;
    FormKit_WriteOBJT(builder, objects, GEN8_CURRENT_VERSION);
    std::vector<uint8_t> bytes = builder.Build();
    uint32_t payload = builder.PayloadOffset("OBJT");
    g_GameHeader.version = GEN8_CURRENT_VERSION;
    uint32_t record = 0;
    // The chunk starts with a count word followed by record offsets, so payload + 4 holds the
    // first one. It counts from the start of the file, which is why it can index bytes directly.
    std::memcpy(&record, &bytes[payload + 4], 4);

    struct Case {
        const char* what;
        uint32_t at;
        uint32_t word;
    };
    const Case cases[] = {
        {"list count beyond the chunk", payload, 0x40000000u},
        {"record offset outside the file", payload + 4, 0xFFFFFFF0u},
        {"vertex count beyond the file", record + 64, 0x20000000u},
        {"negative vertex count", record + 64, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        // Each case patches a fresh copy, so exactly one word is wrong at a time.
        std::vector<uint8_t> damaged = bytes;
        std::memcpy(&damaged[c.at], &c.word, 4);
        ContainerView view{damaged.data(), static_cast<uint32_t>(damaged.size())};
        EXPECT_FALSE(Object_Load(view, payload)) << c.what;
        // Starts the next case from an empty table, whatever the refused load had already added.
        Object_End();
        Object_Init();
    }
    // An absurd sub-type is refused rather than sized into an array.
    std::vector<uint8_t> damaged = bytes;
    uint32_t stepList = 0, eventRecord = 0;
    uint32_t typeList = record + 88; // after the fixed fields and one shape point
    // Skips the count word and three entries to reach the list for event type 3, the one type
    // given an event above. In that list the first offset again follows a count, and the event
    // record it leads to begins with its sub-type.
    std::memcpy(&stepList, &damaged[typeList + 4 + 3 * 4], 4);
    std::memcpy(&eventRecord, &damaged[stepList + 4], 4);
    uint32_t huge = 0x7FFFFFFFu;
    std::memcpy(&damaged[eventRecord], &huge, 4);
    ContainerView view{damaged.data(), static_cast<uint32_t>(damaged.size())};
    EXPECT_FALSE(Object_Load(view, payload));
}

// Lookup walks bucket by bucket, not by rising index. With 512 buckets, index 515 falls in bucket
// 515 - 512 = 3, so it is met before index 4.
TEST_F(ObjectTest, TableOrderFollowsBuckets) {
    for (int i = 0; i < 600; ++i) Object_Add();
    Object_GetByIndex(4)->SetName("same");
    Object_GetByIndex(515)->SetName("same");
    EXPECT_EQ(Object_Find("same"), 515) << "515 shares bucket 3 and comes before bucket 4";

    EXPECT_TRUE(Object_Delete(4));
    EXPECT_FALSE(Object_Exists(4));
    EXPECT_STREQ(Object_GetName(4), "<undefined>");
    EXPECT_EQ(Object_Find("same"), 515);
    EXPECT_EQ(Object_Add(), 600) << "a deleted index is never reused";
    EXPECT_TRUE(Object_Delete(12345)) << "a missing key changes nothing";
    // 600 added, one deleted and one added again makes 600; the delete of the missing key does not
    // count.
    EXPECT_EQ(g_ObjectTable->Count(), 600);
}

// Keeps what the general console is told.
struct CaptureConsole : tagIConsole {
    std::string text;
    void Output(const char* format, ...) override {
        // A single call is cut to 255 characters plus the terminator, which is ample for the short
        // lines compared below.
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        text += line;
    }
};

TEST_F(ObjectTest, PrepareVisitsObjectsInTableOrder) {
    for (int i = 0; i < 600; ++i) Object_Add();
    CaptureConsole console;
    tagIConsole* oldConsole = DebugConsole;
    DebugConsole = &console;
    // Static so that the lambda can reach it without a capture. It outlives the test, hence the
    // clear before use.
    static std::vector<int32_t> visited;
    visited.clear();
    ObjectCompilePlaceHook old = Object_SetCompilePlaceHook([](int32_t index, int32_t, int32_t) {
        // The hook may run several times for one object, so repeated calls in a row are folded
        // into one entry.
        if (visited.empty() || visited.back() != index) visited.push_back(index);
    });
    EXPECT_TRUE(Object_Prepare());
    // Hook and console are restored before any check that could leave the test early, since the
    // console is a local that DebugConsole must not outlive.
    Object_SetCompilePlaceHook(old);
    DebugConsole = oldConsole;
    // Searching backwards from position 0 can only match at the start, so this tests a prefix and
    // ignores later output.
    EXPECT_EQ(console.text.rfind("Preparing 600 objects:\n\tObjects 0: __newobject0\n\tObjects 512: __newobject512\n", 0), 0u);
    ASSERT_GE(visited.size(), 5u);
    EXPECT_EQ(std::vector<int32_t>(visited.begin(), visited.begin() + 5), (std::vector<int32_t>{0, 512, 1, 513, 2}));
}

TEST_F(ObjectTest, NamesReachTheEventNamesAndConstants) {
    GameObject* obj = MakeObject();
    obj->SetName("obj_wall");
    EXPECT_EQ(Object_Find("obj_wall"), obj->m_index);
    EXPECT_NE(std::strstr(Event_GetLongName(4, obj->m_index), "obj_wall"), nullptr);
    // The argument is the object's own name, so dropping the old text before copying the new one
    // would lose it.
    obj->SetName(obj->GetName());
    EXPECT_STREQ(obj->GetName(), "obj_wall") << "a name set from itself survives";
    obj->SetName("");
    EXPECT_EQ(obj->GetName(), nullptr);
    EXPECT_EQ(Object_Find(""), -1);
}

TEST_F(ObjectTest, ParentCyclesEndTheWalks) {
    GameObject* a = MakeObject();
    GameObject* b = MakeObject(a->m_index);
    // Closes a loop by writing the index directly: a's parent is b and b's parent is a. The links
    // have to be rebuilt afterwards, because the parent pointers are derived from these indices.
    a->m_parent = b->m_index;
    Object_LinkParents();
    EXPECT_FALSE(a->HasEvent(3, 0));
    EXPECT_FALSE(a->HasAncestor(99));
    // Adding climbs from a to b and back to a, so it must stop there with the instance entered in
    // both families.
    Instance* inst = Add(a);
    EXPECT_TRUE(a->m_familyInstances.Find(inst) != nullptr);
    EXPECT_TRUE(b->m_familyInstances.Find(inst) != nullptr);
}

TEST_F(ObjectTest, DeletingAnObjectLeavesNoDanglingLinks) {
    GameObject* parent = MakeObject();
    GameObject* child = MakeObject(parent->m_index);
    Instance* p = Add(parent);
    int32_t parentIndex = parent->m_index;
    Object_Delete(parentIndex);
    EXPECT_EQ(child->m_parentObject, nullptr);
    // The instance outlives its object, so its pointer to the object has to be cleared as well as
    // the child's parent link.
    EXPECT_EQ(p->cold->object, nullptr);
    Instance* c = Add(child);
    EXPECT_EQ(Ids(child->m_familyInstances), std::vector<int32_t>{c->id});
    // Removing an instance whose object is already gone must work too.
    Room_DeleteInstance(&room, p);
}

// Pairs the last accepted value with the first refused one: alarm 11 and 12, key 255 and 256, and
// collision index 2 and 3 with three objects. The events without actions are range-checked all the
// same. The refused cycle runs 0 to 2 to 1 and back to 0.
TEST_F(ObjectTest, EventRangesParentCyclesAndNamesAreCheckedNamingTheOffset) {
    struct Case {
        const char* what;
        std::function<void(std::vector<FormObject>&)> change;
        bool accepted;
    };
    const Case cases[] = {
        {"the last alarm", [](auto& o) { o[0].events[2].push_back({11, {}}); }, true},
        {"alarm 12", [](auto& o) { o[0].events[2].push_back({12, {}}); }, false},
        {"the last key", [](auto& o) { o[0].events[5].push_back({255, {}}); }, true},
        {"key 256", [](auto& o) { o[0].events[9].push_back({256, {}}); }, false},
        {"a collision with the last object", [](auto& o) { o[0].events[4].push_back({2, {}}); }, true},
        {"a collision past the objects", [](auto& o) { o[0].events[4].push_back({3, {}}); }, false},
        {"a sub-type given twice",
         [](auto& o) {
             o[0].events[3].push_back(TextEvent(0, "a = 1"));
             o[0].events[3].push_back(TextEvent(0, "a = 2"));
         },
         false},
        {"a parent chain", [](auto& o) { o[2].parent = 1, o[1].parent = 0; }, true},
        {"its own parent", [](auto& o) { o[1].parent = 1; }, false},
        {"a parent cycle", [](auto& o) { o[0].parent = 2, o[2].parent = 1, o[1].parent = 0; }, false},
    };
    for (const Case& c : cases) {
        std::vector<FormObject> objects(3);
        for (size_t i = 0; i < objects.size(); ++i) objects[i].name = "obj_" + std::to_string(i);
        c.change(objects);
        // The error is global, so it is cleared to make sure that a message found below belongs to
        // this load.
        Wad_ClearError();
        Loaded loaded;
        EXPECT_EQ(LoadObjects(objects, GEN8_CURRENT_VERSION, &loaded), c.accepted) << c.what;
        if (!c.accepted) {
            ASSERT_NE(Wad_Error(), nullptr) << c.what;
            EXPECT_NE(std::string(Wad_Error()).find("chunk OBJT at offset "), std::string::npos) << Wad_Error();
        }
        Object_End();
        Object_Init();
    }
    Wad_ClearError();
}

TEST_F(ObjectTest, ANameWhoseLengthWordDisagreesIsRefused) {
    std::vector<FormObject> objects(1);
    objects[0].name = "obj_named";
    CFormBuilder builder;
    FormKit_WriteOBJT(builder, objects, GEN8_CURRENT_VERSION);
    std::vector<uint8_t> bytes = builder.Build();
    uint32_t name = builder.StringOffset("obj_named");
    uint32_t longer = 200;
    // The length word sits in the four bytes before the text. It now says 200 while the name has 9
    // characters, so the view returns null for the string and the load must fail with an error
    // naming the chunk.
    std::memcpy(&bytes[name - 4], &longer, 4);
    ContainerView view{bytes.data(), static_cast<uint32_t>(bytes.size())};
    EXPECT_EQ(view.String(name), nullptr);
    Wad_ClearError();
    EXPECT_FALSE(Object_Load(view, builder.PayloadOffset("OBJT")));
    ASSERT_NE(Wad_Error(), nullptr);
    EXPECT_NE(std::string(Wad_Error()).find("chunk OBJT"), std::string::npos) << Wad_Error();
    Wad_ClearError();
}
