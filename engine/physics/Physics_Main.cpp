/*
 * Creates, copies, steps and frees physics worlds, and gives an instance its first body from the
 * settings of its object. Physics_CreateBody turns the object's stored shape into a temporary
 * PhysicsFixture, scaled by the instance's image scale and the world's metres per pixel, and
 * PhysicsWorld::BindFixture makes the body from it. The world belongs to a room and has to exist
 * before bodies are made in it.
 */
#include <cmath>
#include <string>

#include "code/Code_Error.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "physics/Physics_World.h"
#include "room/Room_Class.h"
#include "run/Run_State.h"
#include "sprite/Sprite_Main.h"

namespace {

// A container scale Box2D could not work in becomes this one, with a warning.
constexpr float kFallbackScale = 0.1f;

// A std::string must not be built from a null pointer, so a missing name becomes an empty one.
std::string NameOf(const Instance* inst) {
    const char* name = Object_GetName(inst->object_index);
    return name != nullptr ? name : "";
}

} // namespace

PhysicsWorld* Physics_CurrentWorld() {
    Room* room = Run_CurrentRoom();
    return room != nullptr ? room->physicsWorld : nullptr;
}

PhysicsWorld* Physics_CreateWorld(float pixelsToMetres, int32_t speed, float gravityX, float gravityY) {
    // Written as a negated comparison so that NaN fails it too; a plain test for 0 or less would
    // let NaN through.
    if (!(pixelsToMetres > 0.0f) || !std::isfinite(pixelsToMetres)) {
        DebugConsole->Output("WARNING: physics scale %g cannot be used; %g taken instead\n", pixelsToMetres,
                             kFallbackScale);
        pixelsToMetres = kFallbackScale;
    }
    auto* world = new PhysicsWorld(pixelsToMetres, speed);
    if (std::isfinite(gravityX) && std::isfinite(gravityY)) world->SetGravity(gravityX, gravityY);
    return world;
}

PhysicsWorld* Physics_CopyWorld(const PhysicsWorld* source) { return new PhysicsWorld(*source); }

void Physics_DeleteWorld(PhysicsWorld* world) { delete world; }

// Destroy has to run first, as it takes the body out of its world. The caller must clear the
// instance's pointer itself.
void Physics_DestroyObject(PhysicsObject* object) {
    object->Destroy();
    delete object;
}

void Physics_CreateBody(PhysicsWorld* world, Instance* inst) {
    if (world == nullptr || inst == nullptr) return;
    // The old body goes before the tests below, so an instance whose object no longer uses
    // physics, or whose sprite is gone, ends up without a body.
    if (inst->cold->physics_object != nullptr) {
        Physics_DestroyObject(inst->cold->physics_object);
        inst->cold->physics_object = nullptr;
    }
    GameObject* obj = inst->cold->object;
    if (obj == nullptr || !obj->m_usesPhysics || !Sprite_Exists(inst->sprite_index)) return;

    float k = world->pixelsToMetres;
    float xs = inst->cold->image_xscale, ys = inst->cold->image_yscale;
    PhysicsFixture* fixture = PhysicsFixture::Create();
    if (obj->m_shape == 0) {
        if (obj->m_vertexCount < 2) {
            Code_Error_Report(("Corrupt shape data for " + NameOf(inst) + "\n").c_str(), false);
        } else {
            // The second vertex carries the radius in pixels: 16 at 0.1 metres per pixel and an
            // image scale of 2 on both axes gives 3.2 m. Unequal scales are reported and the
            // radius stays unscaled.
            float r = obj->m_vertices[1].x * k;
            if (std::fabs(xs - ys) < 0.0001f) r *= std::fabs(xs);
            else
                Code_Error_Report(("Image scale for physics object using circle collision should not vary across axes: " +
                                   NameOf(inst) + "\n")
                                      .c_str(),
                                  false);
            fixture->SetCircle(r);
        }
    } else {
        fixture->SetPolygon();
        // Mirroring on one axis reverses the winding, which AddPoint would refuse, so the points
        // are read backwards. Mirroring on both is a half turn and keeps the order.
        bool reversed = xs * ys < 0.0f;
        for (int32_t i = 0; i < obj->m_vertexCount; ++i) {
            const ObjectVertex& v = obj->m_vertices[reversed ? obj->m_vertexCount - 1 - i : i];
            fixture->AddPoint(v.x * k * xs, v.y * k * ys);
        }
    }
    // Values Box2D could not use become 0. A density of 0 also decides the body's type:
    // BindFixture then makes it kinematic or static.
    fixture->angularDamping = std::isfinite(obj->m_angularDamping) && obj->m_angularDamping >= 0 ? obj->m_angularDamping : 0;
    fixture->linearDamping = std::isfinite(obj->m_linearDamping) && obj->m_linearDamping >= 0 ? obj->m_linearDamping : 0;
    fixture->sensor = obj->m_sensor;
    fixture->group = static_cast<int16_t>(obj->m_collisionGroup);
    fixture->density = std::isfinite(obj->m_density) && obj->m_density >= 0 ? obj->m_density : 0;
    fixture->restitution = std::isfinite(obj->m_restitution) ? obj->m_restitution : 0;
    fixture->friction = std::isfinite(obj->m_friction) && obj->m_friction >= 0 ? obj->m_friction : 0;
    fixture->awake = obj->m_awake;
    fixture->kinematic = obj->m_kinematic;
    // The fixture is only a template whose values are copied into Box2D, so it is dropped from the
    // registry whether or not the binding succeeded.
    world->BindFixture(fixture, inst, 0.0f, 0.0f);
    PhysicsFixture::Delete(fixture->id);
}

bool Physics_Step(Room* room, bool anyPath) {
    if (room == nullptr || room->physicsWorld == nullptr) return false;
    room->physicsWorld->Step(room->speed, anyPath);
    return true;
}
