// tests/game/scenes/shipped_hazards_test.cpp — the hazards each shipped map carries: off the driving
// line, standing on the ground they were placed on.
#include "game/scenes/map_file.h"

#include "engine/scene/terrain_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path SHIPPED = std::filesystem::path(VAROK_SOURCE_DIR) / "data";
// The test walks these names and not the directory, so a new map is checked only once it is listed
// here.
const char* const MAPS[] = {"Alps",      "Desert",    "DesertValley", "Ice",   "Island", "Jungle",
                            "Mountains", "Racetrack", "Saltdesert",   "Stone", "Woods"};

// Translates between world and terrain coordinates: x and z lose the origin before the lookup, and
// the origin's height is added to the result. With an origin of (-100, 5, -100), at(0, 0) reads
// the local point (100, 100) and adds 5.
struct Ground {
    explicit Ground(const MapTerrain& t) : data(t.resolution, t.size), origin(t.origin) {
        // The terrain gets only its resolution and size above; at() needs the samples, so they go
        // in before anyone can ask.
        data.setHeights(t.samples());
    }
    [[nodiscard]] float at(float x, float z) const {
        return origin.y + data.heightAt(x - origin.x, z - origin.z);
    }
    engine::TerrainData data;
    engine::Vec3 origin;
};

using Line = std::vector<engine::Vec2>;

// Takes the shortest distance over all segments of the polyline. A line of fewer than two points
// has no segment and gives 1e9.
float distanceTo(const Line& line, engine::Vec2 p) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const engine::Vec2 a = line[i], ab = line[i + 1] - line[i];
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        // The foot of the perpendicular as a fraction of the segment, held to its ends. For a =
        // (0, 0), ab = (10, 0) and p = (13, 4) it is 130 / 100 = 1.3, cut to 1, so the nearest
        // point is (10, 0) and the distance 5. Two equal points would divide by zero; t = 0 then
        // measures to the point itself.
        const float t =
            len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0;
        const engine::Vec2 d = p - (a + ab * t);
        best = std::min(best, std::sqrt(d.x * d.x + d.y * d.y));
    }
    return best;
}

engine::Vec2 flat(const engine::Vec3& v) {
    return {v.x, v.z};
}

// The way a car drives: from the start through the gates to the finish, and on to the first gate for
// another round.
Line drivingLine(const MapLayout& l) {
    Line line{flat(l.spawn.position)};
    for (const MapGate& g : l.gates)
        line.push_back(flat(g.box.pose.position));
    line.push_back(flat(l.finish.box.pose.position));
    // Only a course of several rounds is driven from the finish back to the first gate; with one
    // round a hazard may lie on that stretch.
    if (l.finish.rounds > 1 && !l.gates.empty()) line.push_back(flat(l.gates.front().box.pose.position));
    return line;
}

// The gap between a footprint of `size` [x, z] round `centre` and the line, never more than the real one.
float clearance(const Line& line, const engine::Vec3& centre, engine::Vec2 size) {
    // Half the diagonal comes off, as if the footprint were a circle round its centre, so the way
    // the box is turned does not matter. A footprint of 6 by 8 loses 5 m; a negative result means
    // the circle reaches over the line.
    return distanceTo(line, flat(centre)) - 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
}

// The ground under the centre and the four corners of a footprint.
std::vector<float> groundUnder(const Ground& g, const engine::Vec3& c, engine::Vec2 size) {
    // The corners are offset along the world axes: a 4 by 2 footprint at (10, 20) is sampled at x
    // 8 and 12, z 19 and 21, besides its centre.
    std::vector<float> out{g.at(c.x, c.z)};
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f})
            out.push_back(g.at(c.x + sx * size.x, c.z + sz * size.y));
    return out;
}

constexpr float OFF_LINE = 10;   // m between a hazard's footprint and the driven line
constexpr float ON_GROUND = 0.5; // m a base may stand off the ground under it

// Each layout's hazards are held against that layout's own driven line and against the one terrain
// its map shares. The checks are expectations, so one run lists every misplaced hazard; only an
// unreadable map ends the test, because all that follows dereferences it.
TEST(ShippedHazards, EveryMapHoldsHazardsOffTheDrivenLineStandingOnTheGround) {
    int computerCars = 0;
    for (const char* name : MAPS) {
        const MapFile::Result r = MapFile::read(MapFile::pathFor(SHIPPED, name));
        ASSERT_TRUE(r.map) << name;
        const Ground ground(r.map->terrain);
        // Counted over all layouts of a map, so a layout without hazards passes as long as another
        // one has some.
        int hazards = 0;
        for (const MapLayout& l : r.map->layouts) {
            const Line line = drivingLine(l);
            const std::string at = std::string(name) + " " + l.name + ": ";
            for (const MapBreakable& b : l.breakables) {
                EXPECT_GT(clearance(line, b.box.pose.position, {b.box.size.x, b.box.size.z}), OFF_LINE)
                    << at << b.box.name;
                // A box's position is its centre, so the base lies half the height lower: a centre
                // at 5.7 and a height of 1.4 put it at 5.0, and the ground at all five points must
                // then be between 4.5 and 5.5.
                for (float h : groundUnder(ground, b.box.pose.position, {b.box.size.x, b.box.size.z}))
                    EXPECT_NEAR(b.box.pose.position.y - 0.5f * b.box.size.y, h, ON_GROUND)
                        << at << b.box.name;
                // Parts are measured under their centres only.
                for (const MapBox& part : b.parts)
                    EXPECT_NEAR(part.pose.position.y - 0.5f * part.size.y,
                                ground.at(part.pose.position.x, part.pose.position.z), ON_GROUND)
                        << at << part.name;
            }
            for (const MapRockfall& f : l.rockfalls) {
                const MapBox& z = f.zone;
                EXPECT_GT(clearance(line, z.pose.position, {z.size.x, z.size.z}), OFF_LINE) << at << z.name;
                // A car on the ground anywhere in the box is inside it.
                for (float h : groundUnder(ground, z.pose.position, {z.size.x, z.size.z})) {
                    // The ground may lie up to 0.5 m under the box's bottom and must stay more
                    // than 1 m below its top. A zone centred at 1 with height 4 spans -1 to 3,
                    // which allows ground from -1.5 to 2.
                    EXPECT_GT(h, z.pose.position.y - 0.5f * z.size.y - ON_GROUND) << at << z.name;
                    EXPECT_LT(h + 1, z.pose.position.y + 0.5f * z.size.y) << at << z.name;
                }
                for (const MapBox& rock : f.rocks)
                    EXPECT_GT(rock.pose.position.y, ground.at(rock.pose.position.x, rock.pose.position.z) + 5)
                        << at << "a rock waits high over the ground";
                for (const MapBox& plank : f.bridge) {
                    EXPECT_GT(clearance(line, plank.pose.position, {plank.size.x, plank.size.z}), OFF_LINE)
                        << at;
                    // The plank's underside is compared with the ground below its centre. There is
                    // no upper limit, since a bridge may span a drop.
                    EXPECT_GT(plank.pose.position.y - 0.5f * plank.size.y,
                              ground.at(plank.pose.position.x, plank.pose.position.z))
                        << at << "a plank is not buried";
                }
            }
            for (const MapMud& m : l.mud) {
                EXPECT_GT(clearance(line, m.position, m.size), OFF_LINE) << at << m.name;
                // A patch has no height to halve: its position is already the level compared with
                // the ground.
                for (float h : groundUnder(ground, m.position, m.size))
                    EXPECT_NEAR(m.position.y, h, ON_GROUND)
                        << at << m.name << ": the patch lies on the ground";
            }
            for (const MapWater& w : l.water) {
                const MapBox& z = w.zone;
                EXPECT_GT(clearance(line, z.pose.position, {z.size.x, z.size.z}), OFF_LINE) << at << z.name;
                // Both bounds hold at all five points, so they also limit the slope under the
                // water. Ground at 3.2 and 3.8 leaves only surfaces between 3.8 and 4.2.
                for (float h : groundUnder(ground, z.pose.position, {z.size.x, z.size.z})) {
                    EXPECT_GT(w.surface, h) << at << z.name << ": the water covers its hole";
                    EXPECT_LT(w.surface, h + 1) << at << z.name << ": the water is not floating";
                }
                EXPECT_GT(w.surface, z.pose.position.y - 0.5f * z.size.y)
                    << at << "the surface is in the zone";
                EXPECT_LT(w.surface, z.pose.position.y + 0.5f * z.size.y)
                    << at << "the surface is in the zone";
            }
            for (const MapScenery& s : l.scenery) {
                // Of the scenery only this kind is checked, and its position is compared directly,
                // as the foot and not the middle of the object.
                if (s.kind != "blink") continue;
                EXPECT_NEAR(s.box.pose.position.y, ground.at(s.box.pose.position.x, s.box.pose.position.z),
                            0.2f)
                    << at << s.box.name << ": the beacon's pole stands on the ground";
            }
            // Scenery does not count as a hazard.
            hazards +=
                static_cast<int>(l.breakables.size() + l.rockfalls.size() + l.mud.size() + l.water.size());
            if (!l.computerCar.present) continue;
            ++computerCars;
            Line loop;
            // The same pass builds the loop and checks each point: over 10 m from the driven line,
            // above the ground and less than 1 m over it.
            for (const engine::Vec3& p : l.computerCar.path) {
                loop.push_back(flat(p));
                EXPECT_GT(distanceTo(line, flat(p)), OFF_LINE)
                    << at << "the computer car keeps off the gates";
                const float over = p.y - ground.at(p.x, p.z);
                EXPECT_TRUE(over > 0 && over < 1) << at << "a path point " << over << " m over the ground";
            }
            // Closes the loop so that the leg from the last point back to the first is measured
            // too. The path needs at least one point for this.
            loop.push_back(loop.front());
            // The pointers lead into the layout, which outlives the loop. Mud patches and bridge
            // planks are not among the boxes compared with the computer car's path.
            for (const MapBox* b : [&] {
                     std::vector<const MapBox*> boxes;
                     for (const MapBreakable& x : l.breakables)
                         boxes.push_back(&x.box);
                     for (const MapRockfall& x : l.rockfalls)
                         boxes.push_back(&x.zone);
                     for (const MapWater& x : l.water)
                         boxes.push_back(&x.zone);
                     return boxes;
                 }())
                EXPECT_GT(clearance(loop, b->pose.position, {b->size.x, b->size.z}), OFF_LINE)
                    << at << b->name << " is off the computer car's loop";
        }
        EXPECT_GE(hazards, 1) << name;
    }
    EXPECT_GE(computerCars, 3) << "Desert and two more maps race a computer car on a loop of its own";
}

} // namespace
