// game/scenes/map_data.h — one race map as read from data/maps/<Map>.json: terrain, look and the
// track layouts with everything placed on them.
#pragma once
#include "engine/core/math.h"

#include <string>
#include <vector>

/// A pose in the map: position in m, rotation as Euler degrees, local scale.
struct MapPose {
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 rotation{0, 0, 0};
    engine::Vec3 scale{1, 1, 1};
};

/// A box placed on a layout: static scenery, a gate's trigger, the finish trigger, a hazard.
struct MapBox {
    std::string name;
    MapPose pose;
    engine::Vec3 size{1, 1, 1}; ///< m
};

struct MapGate {
    int number = 0; ///< 1 or greater, unique within the layout
    MapBox box;
};

struct MapFinish {
    MapBox box;
    int rounds = 1;
    bool present = false;
};

/// A movable box with a mass; put back in place by a restart.
struct MapRestorable {
    MapBox box;
    float mass = 50; ///< kg
};

/// One tutorial screen: its text and, when `hasCamera`, the camera that shows part of the track;
/// without one the camera that shows now stays.
struct MapTutorialScreen {
    std::string text;
    bool hasCamera = false;
    bool raceCamera = false;              ///< the race camera shows it
    engine::Vec3 cameraPosition{0, 0, 0}; ///< m
    engine::Vec3 lookAt{0, 0, 1};         ///< m, the point the camera looks at
};

/// The explanation screens a layout shows before its first race, and the message after it.
struct MapTutorial {
    bool present = false;
    std::string firstStartKey; ///< plain-store key marking that it ran
    bool everyTime = false;    ///< run at every start of the race, for checking the screens
    std::vector<MapTutorialScreen> screens;
    MapTutorialScreen afterRace;
};

/// An obstacle the car drives through: its box and its parts turn into loose bodies when hit.
struct MapBreakable {
    MapBox box;
    std::vector<MapBox> parts;
    bool impactOnlyFromCar = true;
};

/// A zone that drops its rocks when the car enters and lets its bridge fall `bridgeDelay` s later.
struct MapRockfall {
    MapBox zone;
    std::vector<MapBox> rocks;
    std::vector<MapBox> bridge;
    float bridgeDelay = 2; ///< s
};

/// A flat mud patch the wheels dent, centred on `position` (its surface height), `size` m wide
/// (x) and long (z).
struct MapMud {
    std::string name;
    engine::Vec3 position{0, 0, 0};
    engine::Vec2 size{20, 20};
    int resolution = 33;
    float heightRange = 300; ///< m; a dent sinks 0.0007 of it
    int frequency = 4;       ///< frames per deformation pass
};

/// A zone that wrecks the car; the cameras keep `clearance` m above the surface at `surface` (y).
struct MapWater {
    MapBox zone;
    float surface = 0;    ///< m
    float clearance = 10; ///< m
};

/// A scenery behaviour on a box: "blink" (a beacon whose lamp toggles every half second) or
/// "copyZone" (the box shown as a short-lived copy while something is in the zone `zone`).
struct MapScenery {
    std::string kind;
    MapBox box;
    MapBox zone;
};

/// A computer car lapping `path` (world positions in order, looped), started at `spawn`.
struct MapComputerCar {
    bool present = false;
    MapPose spawn;
    std::vector<engine::Vec3> path;
    std::vector<float> gears{12, 8, 5, 3.5f}; ///< ratios, lowest gear first
};

struct MapLayout {
    std::string name;
    bool usable = true; ///< false without a start point: kept only so later layouts keep their index
    MapPose spawn;
    float driveForceMultiplier = 1; ///< 0 counts as 1
    bool startWithDriverView = false;
    std::vector<MapBox> objects;
    std::vector<MapGate> gates; ///< in file order
    MapFinish finish;
    std::vector<MapBox> explosives;
    std::vector<MapRestorable> restorables;
    MapTutorial tutorial;
    std::vector<MapBreakable> breakables;
    std::vector<MapRockfall> rockfalls;
    std::vector<MapMud> mud;
    std::vector<MapWater> water;
    std::vector<MapScenery> scenery;
    MapComputerCar computerCar;
};

/// Heights are `base` plus a sum of waves, 0..1 of the height range, unless `heights` is given.
struct MapWave {
    float amplitude = 0;    ///< 0..1 of the height range
    float wavelength = 100; ///< m
};

struct MapTerrain {
    int resolution = 65;                ///< samples per side, 2 or more
    engine::Vec3 size{256, 20, 256};    ///< m: width, height range, length
    engine::Vec3 origin{-128, 0, -128}; ///< world position of the first sample
    float base = 0;
    std::vector<MapWave> waves;
    std::vector<float> heights; ///< resolution² values row by row, or empty
    bool present = false;

    /// Every sample, 0..1, from `heights` or the waves.
    [[nodiscard]] std::vector<float> samples() const;
};

/// One ground texture of the terrain and where it lies (see engine::TerrainLayer).
struct MapGroundLayer {
    std::string texture = "grass";      ///< grass, dirt, rock, sand, snow, ice, asphalt, salt, mud, gravel
    float tile = 8;                     ///< m per repeat
    float minHeight = 0, maxHeight = 1; ///< 0..1 of the height range
    float minSlope = 0, maxSlope = 90;  ///< degrees
    float blend = 0.05f;
    engine::Color tint = engine::Color::white();
};

/// What the renderer needs to know about the mood of the map.
struct MapLook {
    engine::Color fogColor{0.8f, 0.75f, 0.65f, 1};
    float fogDensity = 0.002f;
    engine::Color ambientLight{0.6f, 0.55f, 0.5f, 1};
    std::string sky = "clear";
    engine::Color skyTop{0.24f, 0.47f, 0.8f, 1};
    engine::Color skyHorizon{0.75f, 0.8f, 0.88f, 1};
    engine::Color skyGround{0.43f, 0.35f, 0.24f, 1};
    engine::Vec2 sunAngles{50, -30}; ///< degrees: elevation, heading
    float sunIntensity = 1;
    std::vector<MapGroundLayer> ground; ///< at most four; none keeps the default sand and rock
    std::string trackTexture;           ///< the ground drawn along the driving line; empty for none
    float trackWidth = 7;               ///< m
    std::string weather = "none";       ///< none, snow, rain or dust
    float weatherRate = 0;              ///< particles per second at full density
};

/// The playable area on the ground plane; a car that leaves it is put back at its last gate.
struct MapBounds {
    engine::Vec2 min{0, 0}; ///< m: x and z
    engine::Vec2 max{0, 0}; ///< m: x and z
    bool present = false;   ///< a map file always has them; a map built in code may go without
};

struct MapData {
    std::string name; ///< the `Map` name; the race scene's name
    MapTerrain terrain;
    MapBounds bounds;
    MapLook look;
    int startDirectlyfromScene = 0;
    std::vector<MapLayout> layouts;
    /// Static scenery every layout shares; its `name` picks the model (Pine, Tree, Palm, Rock, ...).
    std::vector<MapBox> props;
};
