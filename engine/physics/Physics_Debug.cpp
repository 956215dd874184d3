// Debug drawing of the physics world: Box2D's own drawing of the whole world,
// and a body's outline in the game's drawing colour.
#include <algorithm>

#include "graphics/Draw_Colour.h"
#include "graphics/Draw_Primitive.h"
#include "physics/Physics_World.h"

namespace {

// The game's flags to Box2D's bits; the oriented boxes and core shapes have
// no counterpart.
uint32_t Box2DFlags(int32_t flags) {
    uint32_t bits = 0;
    if (flags & PHYSICS_DEBUG_SHAPES) bits |= b2Draw::e_shapeBit;
    if (flags & PHYSICS_DEBUG_JOINTS) bits |= b2Draw::e_jointBit;
    if (flags & PHYSICS_DEBUG_COMS) bits |= b2Draw::e_centerOfMassBit;
    if (flags & PHYSICS_DEBUG_AABB) bits |= b2Draw::e_aabbBit;
    if (flags & PHYSICS_DEBUG_PAIRS) bits |= b2Draw::e_pairBit;
    return bits;
}

// Scales by 256, so 0.5 gives 128; the clamp also turns a negative component into 0.
int32_t Channel(float c) { return std::clamp(static_cast<int32_t>(c * 256.0f), 0, 255); }

void Line(b2Vec2 a, b2Vec2 b) { Draw_Line(a.x, a.y, b.x, b.y); }

} // namespace

uint32_t Physics_DebugColour(const b2Color& colour) {
    // Full intensity is 256 before the clamp; wrapping it would give black.
    return Colour_MakeRgb(Channel(colour.r), Channel(colour.g), Channel(colour.b));
}

// The world's pixelsToMetres is metres per pixel, so its reciprocal is what turns metres into
// pixels. With a scale of 0.1, k is 10 and a point at 2.5 m lands on pixel 25. The scale must not
// be 0.
b2Vec2 CPhysicsDebugRender::Pixels(const b2Vec2& metres) const {
    float k = 1.0f / m_world->pixelsToMetres;
    return b2Vec2(metres.x * k, metres.y * k);
}

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
    Draw_SetColour(Physics_DebugColour(colour));
    // The modulo closes the outline: with four vertices the last line runs from vertex 3 back to
    // vertex 0.
    for (int32 i = 0; i < count; ++i) Line(Pixels(vertices[i]), Pixels(vertices[(i + 1) % count]));
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
    // Vertex 0 is read before the loop, so an empty list has to leave here; one or two vertices
    // make no triangle.
    if (count < 3) return;
    Draw_SetColour(Physics_DebugColour(colour));
    b2Vec2 first = Pixels(vertices[0]);
    // A fan around the first vertex: five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4. It
    // covers the shape exactly because Box2D's polygons are convex.
    for (int32 i = 1; i + 1 < count; ++i) {
        b2Vec2 b = Pixels(vertices[i]), c = Pixels(vertices[i + 1]);
        Draw_Triangle(first.x, first.y, b.x, b.y, c.x, c.y, false);
    }
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) {
    Draw_SetColour(Physics_DebugColour(colour));
    // The radius goes through the same conversion as the centre, which gives the half width and
    // half height of the box around the ellipse.
    b2Vec2 c = Pixels(centre), r = Pixels(b2Vec2(radius, radius));
    Draw_Ellipse(c.x - r.x, c.y - r.y, c.x + r.x, c.y + r.y, true);
}

// The unnamed vector is the circle's axis; it is not drawn, so a solid circle does not show its
// rotation.
void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&, const b2Color& colour) {
    Draw_SetColour(Physics_DebugColour(colour));
    b2Vec2 c = Pixels(centre), r = Pixels(b2Vec2(radius, radius));
    Draw_Ellipse(c.x - r.x, c.y - r.y, c.x + r.x, c.y + r.y, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
    Draw_SetColour(Physics_DebugColour(colour));
    Line(Pixels(p1), Pixels(p2));
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
    constexpr float kAxis = 0.4f;
    b2Vec2 p = Pixels(xf.p);
    Draw_SetColour(0x0000FF);
    // The axis is added in metres and converted afterwards, so its drawn length follows the
    // world's scale: 0.4 m is 4 pixels at 0.1 metres per pixel.
    Line(p, Pixels(xf.p + kAxis * xf.q.GetXAxis()));
    Draw_SetColour(0xFF0000);
    Line(p, Pixels(xf.p + kAxis * xf.q.GetYAxis()));
}

// Joint and edge markers; one point whatever the size.
void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float, const b2Color& colour) {
    Draw_SetColour(Physics_DebugColour(colour));
    b2Vec2 at = Pixels(p);
    Draw_Point(at.x, at.y);
}

// Box2D calls back into the CPhysicsDebugRender methods during DebugDraw, for the kinds whose bits
// are set. The bits are set for this one call and cleared again after it.
void PhysicsWorld::DrawDebug(int32_t flags) {
    debugRender.SetFlags(Box2DFlags(flags & 0xFF));
    world->DebugDraw();
    debugRender.SetFlags(0);
}

// Here scale is pixels per metre and is multiplied in, the reverse of pixelsToMetres. No colour is
// set, so the outline takes the current drawing colour.
void PhysicsObject::DrawDebug(float scale) const {
    // PhysicsObject::Destroy leaves the body null, and such an object draws nothing.
    if (body == nullptr) return;
    const b2Transform& xf = body->GetTransform();
    auto pixels = [scale](b2Vec2 metres) { return b2Vec2(metres.x * scale, metres.y * scale); };
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            // A shape's points are relative to its body; b2Mul applies the body's rotation and
            // position before the scaling to pixels.
            b2Vec2 c = pixels(b2Mul(xf, static_cast<const b2CircleShape*>(shape)->m_p));
            float r = shape->m_radius * scale;
            Draw_Ellipse(c.x - r, c.y - r, c.x + r, c.y + r, true);
            continue;
        }
        b2Vec2 edge[2];
        // Points at the polygon's own array or at the local pair for an edge. A shape of another
        // kind leaves count at 0, so the loop below draws nothing for it.
        const b2Vec2* vertices = edge;
        int32_t count = 0;
        if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            vertices = polygon->m_vertices;
            count = polygon->m_count;
        } else if (shape->GetType() == b2Shape::e_edge) {
            const auto* e = static_cast<const b2EdgeShape*>(shape);
            edge[0] = e->m_vertex1;
            edge[1] = e->m_vertex2;
            count = 2;
        }
        // The modulo closes a polygon; an edge, with its count of 2, is drawn there and back over
        // the same pixels.
        for (int32_t i = 0; i < count; ++i)
            Line(pixels(b2Mul(xf, vertices[i])), pixels(b2Mul(xf, vertices[(i + 1) % count])));
    }
    for (const b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next) {
        b2Joint* joint = edge->joint;
        // A joint hangs in the lists of both its bodies, so the anchor on this body's side has to
        // be picked.
        bool isA = joint->GetBodyA() == body;
        b2Vec2 anchor = pixels(isA ? joint->GetAnchorA() : joint->GetAnchorB());
        switch (joint->GetType()) {
        case e_revoluteJoint:
            // The cross is 4 pixels wide whatever the scale, as the offsets are added after the
            // conversion.
            Draw_Line(anchor.x - 2, anchor.y - 2, anchor.x + 2, anchor.y + 2);
            Draw_Line(anchor.x + 2, anchor.y - 2, anchor.x - 2, anchor.y + 2);
            break;
        case e_prismaticJoint:
            Line(anchor, pixels(body->GetPosition()));
            break;
        case e_distanceJoint:
            Line(pixels(joint->GetAnchorA()), pixels(joint->GetAnchorB()));
            break;
        case e_pulleyJoint: {
            const auto* pulley = static_cast<const b2PulleyJoint*>(joint);
            b2Vec2 groundA = pixels(pulley->GetGroundAnchorA()), groundB = pixels(pulley->GetGroundAnchorB());
            // This body's rope up to its own ground anchor, then the line that joins the two
            // ground anchors.
            Line(anchor, isA ? groundA : groundB);
            Line(groundA, groundB);
            break;
        }
        default: // gear joints (and kinds the game cannot make) draw nothing
            break;
        }
    }
}
