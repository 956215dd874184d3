// Rooms: the levels of the game. A table room is loaded from its container
// record, its template; the running room is a copy made from it, which
// creates the placed instances and tiles. Tiles and background layers live
// here too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Array.h"
#include "object/Object_Instance.h"

class CCode;
class PhysicsWorld;
struct ContainerView;

constexpr int32_t ROOM_BACKGROUND_COUNT = 8;
constexpr int32_t ROOM_VIEW_COUNT = 8;
constexpr int32_t ROOM_TILE_GROW = 10;
constexpr const char ROOM_EMPTY_TEMPLATE_NAME[] = "NewRoom";

struct RoomBackground {
    uint8_t visible;
    uint8_t foreground;
    int32_t index;
    float x, y;
    uint8_t htiled, vtiled;
    float hspeed, vspeed;
    float xscale, yscale;
    uint32_t blend;
    float alpha;

    void Reset();
};

struct RoomView {
    uint8_t visible;
    int32_t xview, yview, wview, hview;
    int32_t xport, yport, wport, hport;
    float angle;
    int32_t hborder, vborder;
    int32_t hspeed, vspeed;
    int32_t object;
    int32_t surfaceId = -1; // neither reset nor copied

    void Reset();
};

struct RoomTile {
    float x, y;
    int32_t background;
    int32_t left, top, width, height; // the source rectangle in the background
    float depth;
    int32_t id;
    float xscale, yscale;
    uint32_t blend; // 0xBBGGRR
    float alpha;
    uint8_t visible;
};

// An instance a room places when it starts.
struct RoomPlacedInstance {
    int32_t x, y;
    int32_t objectIndex; // negative: not created
    int32_t id;
    CCode* code;         // owned by the template; null for none
    float xscale, yscale;
    uint32_t colour;     // blend in the low 24 bits, alpha x 255 on top
    float rotation;
};

// A tile a room places when it starts, as the container stores it.
struct RoomPlacedTile {
    int32_t x, y;
    int32_t background;
    int32_t left, top, width, height;
    int32_t depth;
    int32_t id;
    float xscale, yscale;
    uint32_t colour;
};

// What a room is made from: the container record's fields (or those of a
// room added at run time) with its placed instances and tiles, read once
// into engine memory. A table room and every copy made from it share one
// template, which lives while any of them refers to it and owns the
// creation codes made for it.
struct RoomTemplate {
    int32_t refs = 1;
    uint32_t record = 0; // container offset of the record; 0 when made at run time
    char* name = nullptr;
    char* caption = nullptr;
    int32_t width = 0, height = 0, speed = 0;
    CCode* creationCode = nullptr;
    // Every code made for the template, kept until it goes (instances of
    // running copies refer to them), and the source texts they were made from.
    cARRAY_MEMORY<char> codeTexts;
    cARRAY_CLASS<CCode> codes;
    cARRAY_STRUCTURE<RoomPlacedInstance> instances;
    cARRAY_STRUCTURE<RoomPlacedTile> tiles;

    RoomTemplate() = default;
    ~RoomTemplate();
    void Own(CCode* code);
    RoomTemplate(const RoomTemplate&) = delete;
    RoomTemplate& operator=(const RoomTemplate&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    void Retain() { ++refs; }
    // True when that was the last reference and the template is gone.
    bool Release();
};

// Where room loading finds what other modules own; null entries are
// skipped: without a physics layer a room has no world, and without
// background sizes a stretched layer keeps its scales at 1.
struct RoomHooks {
    bool (*backgroundSize)(int32_t index, int32_t* width, int32_t* height);
    PhysicsWorld* (*createWorld)(float pixelsToMetres, int32_t speed, float gravityX, float gravityY);
    PhysicsWorld* (*copyWorld)(const PhysicsWorld* source);
    void (*deleteWorld)(PhysicsWorld* world);
    void (*createBody)(PhysicsWorld* world, Instance* inst);
};
extern RoomHooks g_RoomHooks;

// The tile id counter: it starts at the container's last tile id, and a new
// tile takes the counter after it advances.
void Room_SetTileIdCounter(int32_t lastId);
int32_t Room_TileIdCounter();
int32_t Room_NextTileId();

class Room : public RoomInstances {
public:
    Room();
    ~Room() { Free(); }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    void Reset();
    // Leaves the room empty: world, texts, instances and tiles freed.
    void Free();
    // The record at offset of a container of the given format version. False
    // (with the refusal recorded) when the record or anything it refers to
    // lies outside the container.
    bool LoadFromChunk(const ContainerView& container, uint32_t record, uint8_t version);
    void SetName(const char* text);
    void CopyFrom(const Room& source, bool instantiate);

    // The template of a room made at run time.
    void CreateEmptyTemplate();
    // Template edits; each gives the new id.
    int32_t AddPlacedInstance(float x, float y, int32_t objectIndex);
    int32_t AddPlacedTile(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height, float x,
                          float y, float depth, float xscale, float yscale, uint32_t colour);
    void ClearPlacedInstances();

    // Instances: the room lists of the instance layer.
    Instance* AddInstance(float x, float y, int32_t objectIndex) { return Room_AddInstance(this, x, y, objectIndex); }
    void RemoveDeleted() { Room_RemoveDeleted(this); }
    void UpdateActivation() { Room_UpdateActivation(this); }
    void DeleteInstance(Instance* inst) { Room_DeleteInstance(this, inst); }
    void ClearActiveInstances() { Room_ClearActiveInstances(this); }
    void ClearDeactivatedInstances() { Room_ClearDeactivatedInstances(this); }

    // Tiles. Searches give an index or -1 and cache a hit.
    int32_t AddTile(const RoomTile& tile);
    int32_t FindTile(int32_t id);
    int32_t FindTileAt(float px, float py, bool foreground);
    int32_t FindTileInLayer(float depth, float px, float py);
    void HideTileLayer(float depth);
    void ShowTileLayer(float depth);
    void ShiftTileLayer(float depth, float dx, float dy);
    void SetTileLayerDepth(float depth, float newDepth);
    void DeleteTile(int32_t index);
    void DeleteTilesAt(float px, float py, bool foreground);
    void DeleteTileLayer(float depth);
    void DeleteTileLayerAt(float depth, float px, float py);
    void ClearTiles();
    void SortTiles();

    void ScrollBackgrounds();

    RoomTemplate* GetTemplate() const { return m_template; }

    int32_t lastTileFound = -1;
    char* caption = nullptr;
    int32_t speed = 30;
    int32_t width = 640, height = 480;
    uint8_t persistent = 0;
    uint32_t colour = 0xC0C0C0;
    uint8_t showColour = 1;
    RoomBackground backgrounds[ROOM_BACKGROUND_COUNT];
    uint8_t viewsEnabled = 0;
    RoomView views[ROOM_VIEW_COUNT];
    char* creationCodeText = nullptr;
    CCode* creationCode = nullptr; // shared with the template
    uint8_t physicsEnabled = 0;
    int32_t gravityX = 0, gravityY = 0;
    float pixelsToMetres = 0;
    // active and deactivated lists: RoomInstances
    cARRAY_STRUCTURE<int32_t> placedIds;
    PhysicsWorld* physicsWorld = nullptr;
    int32_t tileCount = 0, tileCapacity = 0;
    RoomTile* tiles = nullptr;
    char* name = nullptr;

private:
    void Instantiate();
    // Removes the tiles remove() picks, keeping the order of the others.
    template <typename Remove>
    void RemoveTilesWhere(Remove&& remove);
    RoomTemplate* m_template = nullptr;
};
