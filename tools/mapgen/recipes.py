"""One recipe per map (at most three ground layers: each one more costs a texture sample per pixel): seed, noise octaves (amplitude m, wavelength m), hand-placed features, layouts
(driving lines through the gates, jumps as (leg, height m)), the look and the props scattered."""
import math


def loop(cx, cz, rx, rz, gates, start_deg=0.0, wobble=0.0, seed=1):
    """A closed course round an ellipse: finish at `start_deg`, gates after it, the start just past it."""
    def at(deg, k):
        w = 1 + wobble * math.sin(k * 2.3 + seed)
        a = math.radians(deg)
        return (round(cx + rx * w * math.cos(a), 2), round(cz + rz * w * math.sin(a), 2))

    step = 360.0 / (gates + 1)
    finish = at(start_deg, 0)
    pts = [at(start_deg + step * (k + 1), k + 1) for k in range(gates)]
    # 10 m past the finish towards the first gate.
    dx, dz = pts[0][0] - finish[0], pts[0][1] - finish[1]
    d = math.hypot(dx, dz)
    start = (round(finish[0] + dx / d * 10, 2), round(finish[1] + dz / d * 10, 2))
    return {"start": start, "gates": pts, "finish": finish, "loop": True}


def path(points):
    """Point to point: the first point is the start, the last the finish."""
    return {"start": points[0], "gates": points[1:-1], "finish": points[-1]}


def layer(texture, tile, height=(0, 1), slope=(0, 90), blend=0.05, tint=None):
    out = {"texture": texture, "tile": tile, "height": list(height), "slope": list(slope), "blend": blend}
    if tint:
        out["tint"] = tint
    return out


def look(sky, fog, density, ambient, top, horizon, ground, sun, ground_layers, track, weather=None):
    out = {"fogColor": fog + [1], "fogDensity": density, "ambientLight": ambient + [1], "sky": sky,
           "skyTop": top + [1], "skyHorizon": horizon + [1], "skyGround": ground + [1],
           "sun": {"angles": sun[:2], "intensity": sun[2]}, "ground": ground_layers, "track": track}
    if weather:
        out["weather"] = {"kind": weather[0], "rate": weather[1]}
    return out


# Hazards at (x, z): each y is over the ground there (the tool lifts them), all off the driving line.
def fence(x, z):
    """A fence along x the car breaks through, board by board."""
    boards = [{"name": "FenceBoard", "position": [x + dx, 0.7, z], "size": [1.8, 1.2, 0.2]} for dx in (-3, -1, 1, 3)]
    return {"name": "Fence", "position": [x, 0.7, z], "size": [8, 1.4, 0.25], "parts": boards,
            "impactOnlyFromCar": True}


def rockfall(x, z, bridge=True):
    """Rocks drop over the trigger box; a plank track north of it is knocked loose after them."""
    rocks = [{"name": "FallingRock", "position": [x + dx, h, z + dz], "size": [s, s, s]}
             for dx, dz, h, s in ((-3, 3, 14, 2.2), (1, 5, 17, 2.6), (4, 1, 20, 2))]
    # Planks resting on the ground: on open ground a raised bridge would float.
    planks = [{"name": "BridgePlank", "position": [x, 0.2, z + dz], "size": [6, 0.3, 1.9]}
              for dz in (14, 16, 18, 20, 22)] if bridge else []
    return {"name": "RockfallZone", "position": [x, 2, z], "size": [12, 6, 12], "rocks": rocks, "bridge": planks,
            "bridgeDelay": 2.5}


def mud(x, z, over=0.25, size=20):
    """A patch `over` m above the ground at its centre, so its edges stay near the ground too."""
    return {"name": "MudPatch", "position": [x, over, z], "size": [size, size], "resolution": 33,
            "heightRange": 200, "frequency": 4}


def water(x, z, surface=0.4):
    """`surface` m over the ground at the centre: just over the highest ground in the hole."""
    return {"name": "WaterHole", "position": [x, 0, z], "size": [14, 3, 14], "surface": surface, "clearance": 10}


def splash(x, z):
    """Spray shown while the car is in the water hole at (x, z)."""
    return {"kind": "copyZone", "name": "Splash", "position": [x, 1.2, z], "size": [3, 3, 3],
            "zone": {"name": "SplashZone", "position": [x, 0.5, z], "size": [14, 3, 14]}}


def beacon(x, z):
    return {"kind": "blink", "name": "WarningBeacon", "position": [x, 0, z], "size": [0.3, 3, 0.3]}


def lay(name, course, **extra):
    out = {"name": name}
    out.update(course)
    out.update(extra)
    return out


SIZE = 480
RES = 97

RECIPES = [
    {
        "name": "Alps", "seed": 11, "size": SIZE, "resolution": RES, "rim": 40,
        "noise": [(14, 220), (5, 90), (1.2, 35)],
        "features": [("ridge", -200, 160, 200, 200, 60, 35), ("hill", 120, -120, 90, 28), ("hill", -140, -60, 70, 20),
                     ("hill", 0, 0, 50, -6)],
        "layouts": [
            lay("Pass Climb", path([(-150, -170), (-110, -120), (-60, -90), (-10, -110), (50, -70), (90, -20),
                                    (60, 40), (0, 70), (-60, 100)]), jumps=[(4, 1.6)]),
            lay("Chalet Loop", loop(0, 0, 120, 95, 6, start_deg=-90, wobble=0.12, seed=3), rounds=2,
                driveForce=1.1, jumps=[(2, 1.4)]),
        ],
        "look": look("alpine_morning", [0.82, 0.86, 0.92], 0.0035, [0.6, 0.64, 0.72], [0.25, 0.45, 0.8],
                     [0.8, 0.86, 0.94], [0.5, 0.52, 0.55], [40, -40, 1.0],
                     [layer("grass", 7), layer("rock", 8, slope=(24, 90)), layer("snow", 6, (0.45, 1), (0, 35))],
                     {"texture": "gravel", "width": 7}, ("snow", 140)),
        "props": [("Snowpine", 5), ("Pine", 3), ("Rock", 2), ("Boulder", 1)], "propCount": 110,
    },
    {
        "name": "Desert", "seed": 21, "size": SIZE, "resolution": RES, "rim": 18,
        "noise": [(2.5, 160), (0.8, 60)],
        "features": [("dunes", 3.5, 55, 30), ("mesa", 150, 120, 45, 22), ("mesa", -170, -40, 35, 18),
                     ("hill", -130, 150, 60, 12)],
        "layouts": [
            # Level from the start to past the second gate, as a first drive wants.
            lay("Canyon Run", path([(0, -150), (0, -110), (12, -70), (-12, -30), (10, 10), (0, 50), (0, 90)]),
                jumps=[(4, 1.3)], startPad=95,
                objects=[{"name": "Rock", "position": [-35, 1, -90], "size": [6, 4, 8]},
                         {"name": "Rock", "position": [38, 1, -20], "rotation": [0, 30, 0], "size": [7, 5, 6]},
                         {"name": "Ramp", "position": [-40, 0.3, 40], "rotation": [-8, 0, 0], "size": [6, 0.6, 10]}]),
            lay("Oasis Loop", {"start": (59.42, 8.35), "gates": [(30.0, 51.96), (-30.0, 51.96), (-60.0, 0.0),
                                                                  (-30.0, -51.96), (30.0, -51.96)],
                               "finish": (60, 0), "loop": True}, rounds=2, driveForce=1.2, driverView=True,
                objects=[{"name": "Palm", "position": [0, 2, 0], "size": [2, 4, 2]},
                         {"name": "Rock", "position": [0, 1, 95], "size": [8, 3, 5]}]),
            # The tutorial event's own layout: the same drive as Canyon Run, with the tutorial's screens,
            # so the other races on the map stay as they are.
            lay("Tutorial Run", path([(0, -150), (0, -110), (12, -70), (-12, -30), (10, 10), (0, 50), (0, 90)]),
                jumps=[(4, 1.3)], startPad=95,
                objects=[{"name": "Rock", "position": [-35, 1, -90], "size": [6, 4, 8]},
                         {"name": "Rock", "position": [38, 1, -20], "rotation": [0, 30, 0], "size": [7, 5, 6]},
                         {"name": "Ramp", "position": [-40, 0.3, 40], "rotation": [-8, 0, 0], "size": [6, 0.6, 10]}]),
        ],
        # The computer car's loop, clear of both layouts' lines.
        "corridors": [loop(130, -80, 55, 55, 15)],
        "look": look("desert_noon", [0.86, 0.76, 0.6], 0.0025, [0.55, 0.5, 0.42], [0.3, 0.5, 0.82],
                     [0.9, 0.82, 0.68], [0.6, 0.5, 0.38], [55, -30, 0.95],
                     [layer("sand", 6, tint=[0.9, 0.8, 0.66, 1]), layer("dirt", 5, (0, 0.15), (0, 8)),
                      layer("rock", 8, slope=(26, 90),
                                                                                     tint=[1, 0.8, 0.62, 1])],
                     {"texture": "dirt", "width": 7}),
        # No weather: the test map's pictures stay the same from frame to frame.
        "props": [("Cactus", 4), ("Rock", 3), ("Boulder", 1), ("Palm", 1)], "propCount": 110,
    },
    {
        "name": "DesertValley", "seed": 31, "size": SIZE, "resolution": RES, "rim": 10,
        "noise": [(6, 180), (1.5, 50)],
        "features": [("ridge", -220, -40, 220, -10, 45, 26), ("ridge", -220, 150, 220, 170, 50, 30),
                     ("mesa", 0, 60, 30, 14)],
        "layouts": [
            lay("Valley Floor", path([(-190, 60), (-140, 80), (-90, 50), (-40, 95), (20, 100), (70, 60),
                                      (120, 90), (180, 70)]), jumps=[(3, 1.5), (6, 1.2)]),
            lay("Mesa Circle", loop(0, 60, 75, 40, 6, start_deg=180, wobble=0.08, seed=5), rounds=2),
        ],
        "look": look("desert_evening", [0.9, 0.7, 0.52], 0.0022, [0.6, 0.48, 0.4], [0.32, 0.42, 0.7],
                     [0.95, 0.74, 0.55], [0.55, 0.4, 0.3], [28, 90, 1.0],
                     [layer("sand", 6, tint=[1, 0.88, 0.75, 1]), layer("rock", 8, slope=(22, 90),
                                                                        tint=[0.95, 0.65, 0.5, 1]),
                      layer("dirt", 5, (0, 0.2), (0, 10))],
                     {"texture": "dirt", "width": 7}, ("dust", 45)),
        "props": [("Rock", 4), ("Boulder", 2), ("Cactus", 3), ("Bush", 1)], "propCount": 110,
    },
    {
        "name": "Ice", "seed": 41, "size": SIZE, "resolution": RES, "rim": 25,
        "noise": [(3, 150), (0.6, 40)],
        "features": [("hill", -120, 120, 70, 16), ("hill", 140, -130, 80, 14), ("hill", 0, 0, 90, -3)],
        "layouts": [
            lay("Frozen Lake", loop(0, 0, 90, 70, 6, start_deg=0, wobble=0.1, seed=2), rounds=2, driveForce=0.9),
            lay("Glacier Dash", path([(-170, -160), (-120, -100), (-60, -130), (0, -90), (60, -120), (110, -60),
                                      (150, 0), (120, 70)]), jumps=[(2, 1.4)]),
        ],
        "look": look("polar_overcast", [0.8, 0.84, 0.9], 0.004, [0.5, 0.55, 0.64], [0.5, 0.62, 0.8],
                     [0.86, 0.9, 0.96], [0.6, 0.64, 0.7], [45, -70, 0.75],
                     [layer("snow", 6, tint=[0.85, 0.88, 0.94, 1]), layer("ice", 9, (0, 0.22), (0, 8),
                                                                          tint=[0.62, 0.76, 0.88, 1]),
                      layer("rock", 8, slope=(28, 90))],
                     {"texture": "gravel", "width": 8}, ("snow", 320)),
        "props": [("Snowpine", 4), ("Rock", 2), ("Boulder", 1)], "propCount": 100,
    },
    {
        "name": "Island", "seed": 51, "size": SIZE, "resolution": RES, "rim": -14,
        "noise": [(3, 120), (0.8, 40)],
        "features": [("hill", 0, 0, 200, 10), ("hill", 60, 40, 55, 14), ("hill", -80, -60, 40, 8)],
        "layouts": [
            lay("Beach Loop", loop(0, 0, 140, 125, 7, start_deg=-60, wobble=0.06, seed=4), rounds=1,
                jumps=[(3, 1.3)]),
            lay("Hilltop Sprint", path([(-150, 20), (-100, 60), (-40, 20), (10, -30), (60, -10), (110, -60),
                                        (140, -110)]), jumps=[(2, 1.5)]),
        ],
        "look": look("tropical", [0.7, 0.84, 0.92], 0.0022, [0.5, 0.54, 0.54], [0.15, 0.45, 0.85],
                     [0.72, 0.88, 0.96], [0.3, 0.45, 0.5], [60, 20, 1.0],
                     [layer("sand", 6, (0, 0.3)), layer("grass", 7, (0.28, 1), (0, 25)),
                      layer("rock", 8, slope=(25, 90))],
                     {"texture": "dirt", "width": 7}),
        "props": [("Palm", 5), ("Bush", 3), ("Rock", 2)], "propCount": 130,
    },
    {
        "name": "Jungle", "seed": 61, "size": SIZE, "resolution": RES, "rim": 20,
        "noise": [(7, 140), (2, 45)],
        "features": [("ridge", -100, -200, -60, 200, 35, 16), ("hill", 120, 80, 60, 14)],
        "layouts": [
            lay("Mud Trail", path([(-170, -150), (-120, -110), (-150, -50), (-110, 0), (-30, 10), (20, -40),
                                   (80, -20), (120, 40), (90, 110)]), jumps=[(5, 1.4)]),
            lay("Temple Loop", loop(30, 0, 90, 110, 6, start_deg=90, wobble=0.1, seed=6), rounds=2),
        ],
        "look": look("jungle_rain", [0.4, 0.48, 0.42], 0.0045, [0.5, 0.58, 0.5], [0.28, 0.36, 0.42],
                     [0.45, 0.52, 0.5], [0.4, 0.45, 0.36], [75, 10, 1.0],
                     [layer("grass", 6, tint=[0.7, 0.9, 0.6, 1]), layer("mud", 5, (0, 0.35), (0, 10)),
                      layer("rock", 8, slope=(26, 90), tint=[0.7, 0.8, 0.7, 1])],
                     {"texture": "mud", "width": 7}, ("rain", 380)),
        "props": [("Tree", 5), ("Palm", 3), ("Bush", 4), ("Rock", 1)], "propCount": 120,
    },
    {
        "name": "Mountains", "seed": 71, "size": SIZE, "resolution": RES, "rim": 45,
        "noise": [(18, 200), (6, 80), (1.5, 30)],
        "features": [("ridge", -220, 0, 220, 40, 50, 30), ("hill", -120, -140, 80, 30), ("hill", 150, 150, 70, 35)],
        "layouts": [
            lay("Switchbacks", path([(-160, -60), (-100, -30), (-40, -60), (20, -30), (70, 0), (20, 40),
                                     (-40, 70), (-100, 110), (-40, 150)]), jumps=[(2, 1.5)]),
            lay("Summit Loop", loop(60, 20, 110, 80, 6, start_deg=200, wobble=0.1, seed=7), rounds=1,
                driveForce=1.15),
        ],
        "look": look("mountain_clear", [0.72, 0.8, 0.9], 0.0028, [0.58, 0.6, 0.66], [0.2, 0.42, 0.82],
                     [0.74, 0.83, 0.94], [0.45, 0.45, 0.45], [45, -20, 1.05],
                     [layer("grass", 7, tint=[0.85, 0.9, 0.7, 1]), layer("rock", 8, slope=(22, 90)),
                      layer("snow", 6, (0.7, 1), (0, 30))],
                     {"texture": "gravel", "width": 7}),
        "props": [("Pine", 5), ("Rock", 3), ("Boulder", 2)], "propCount": 110,
    },
    {
        "name": "Racetrack", "seed": 81, "size": SIZE, "resolution": RES, "rim": 12,
        "noise": [(1.2, 160), (0.3, 50)],
        "features": [("hill", 130, 130, 70, 8), ("hill", -140, 120, 60, 6)],
        "layouts": [
            lay("Grand Circuit", {"start": (10, -120), "gates": [(80, -115), (140, -80), (150, -10), (110, 50),
                                                                 (40, 60), (-20, 20), (-90, 40), (-150, 0),
                                                                 (-140, -80), (-80, -120)],
                                  "finish": (0, -120), "loop": True}, rounds=2, jumps=[(6, 1.2)]),
            lay("Infield Sprint", loop(0, -40, 80, 50, 5, start_deg=-90, wobble=0.05, seed=8), rounds=3,
                computer=loop(0, -40, 52, 28, 15, start_deg=-90)),
        ],
        "look": look("summer_clear", [0.78, 0.84, 0.9], 0.0022, [0.62, 0.62, 0.6], [0.22, 0.46, 0.86],
                     [0.76, 0.85, 0.95], [0.4, 0.42, 0.36], [55, -20, 1.1],
                     [layer("grass", 6), layer("dirt", 5, (0, 1), (10, 90))],
                     {"texture": "asphalt", "width": 11}),
        "props": [("Tree", 3), ("Pine", 2), ("Tyres", 2), ("Bush", 1)], "propCount": 100,
        "fences": [((-60, -140), (60, -140)), ((60, -140), (120, -130)), ((-120, -135), (-60, -140)),
                   ((-170, 60), (-110, 70))],
    },
    {
        "name": "Saltdesert", "seed": 91, "size": SIZE, "resolution": RES, "rim": 8,
        "noise": [(0.5, 150), (0.15, 40)],
        "features": [("mesa", 170, -160, 40, 10), ("mesa", -180, 170, 40, 12), ("hill", 0, 170, 50, 5)],
        "layouts": [
            lay("Flat Out", path([(-190, -120), (-120, -110), (-40, -80), (40, -90), (120, -50), (170, 20),
                                  (120, 90), (40, 110)]), driveForce=1.3, jumps=[(3, 1.3), (5, 1.3)]),
            lay("White Ring", loop(0, 0, 130, 110, 7, start_deg=45, wobble=0.05, seed=9), rounds=1,
                driveForce=1.2, computer=loop(0, 0, 100, 82, 15, start_deg=45)),
        ],
        "look": look("salt_glare", [0.9, 0.9, 0.88], 0.0018, [0.55, 0.55, 0.54], [0.28, 0.5, 0.86],
                     [0.92, 0.93, 0.95], [0.8, 0.8, 0.78], [50, 20, 0.9],
                     [layer("salt", 9, tint=[0.88, 0.88, 0.86, 1]), layer("rock", 8, slope=(20, 90), tint=[0.9, 0.75, 0.6, 1])],
                     {"texture": "dirt", "width": 6}, ("dust", 20)),
        "props": [("Rock", 2), ("Boulder", 1)], "propCount": 50,
    },
    {
        "name": "Stone", "seed": 101, "size": SIZE, "resolution": RES, "rim": 24,
        "noise": [(9, 130), (3, 50), (1, 20)],
        "features": [("mesa", -60, 100, 40, 12), ("mesa", 100, -60, 35, 10), ("hill", 150, 140, 60, 18)],
        "layouts": [
            lay("Quarry Run", path([(-170, -170), (-130, -120), (-80, -140), (-30, -100), (10, -40), (-30, 10),
                                    (20, 60), (80, 40), (130, 80)]), jumps=[(3, 1.5)]),
            lay("Boulder Ring", loop(0, 0, 100, 100, 6, start_deg=-135, wobble=0.12, seed=10), rounds=2),
        ],
        "look": look("grey_noon", [0.74, 0.74, 0.74], 0.003, [0.6, 0.6, 0.6], [0.35, 0.48, 0.7],
                     [0.78, 0.8, 0.82], [0.42, 0.4, 0.38], [50, 30, 1.0],
                     [layer("rock", 7), layer("gravel", 5, (0, 1), (0, 14)), layer("grass", 7, (0.5, 1), (0, 12),
                                                                                   tint=[0.8, 0.8, 0.6, 1])],
                     {"texture": "dirt", "width": 7}),
        "props": [("Boulder", 4), ("Rock", 5), ("Bush", 1)], "propCount": 110,
    },
    {
        "name": "Woods", "seed": 111, "size": SIZE, "resolution": RES, "rim": 18,
        "noise": [(6, 160), (2, 55)],
        "features": [("hill", -100, 100, 70, 12), ("hill", 120, -80, 60, 10), ("ridge", -200, -180, 200, -150, 30, 10)],
        "layouts": [
            lay("Forest Track", path([(-160, 170), (-110, 130), (-60, 150), (-10, 110), (30, 60), (-10, 10),
                                      (40, -40), (100, -20), (150, -70)]), jumps=[(3, 1.5)]),
            lay("Clearing Loop", loop(0, 20, 100, 80, 6, start_deg=30, wobble=0.1, seed=11), rounds=2,
                computer=loop(0, 20, 66, 50, 15, start_deg=30)),
        ],
        "look": look("forest_afternoon", [0.66, 0.74, 0.7], 0.004, [0.55, 0.6, 0.52], [0.3, 0.5, 0.78],
                     [0.72, 0.8, 0.82], [0.3, 0.34, 0.26], [40, 40, 1.0],
                     [layer("grass", 6, tint=[0.8, 0.95, 0.7, 1]), layer("dirt", 5, (0, 0.3), (0, 10)),
                      layer("rock", 8, slope=(26, 90))],
                     {"texture": "dirt", "width": 7}),
        "props": [("Pine", 4), ("Tree", 4), ("Bush", 2), ("Rock", 1)], "propCount": 130,
    },
]

# Each map's first layout holds hazards that fit the place, each at least 15 m off its driving line.
HAZARDS = {
    # The test map: one of each kind.
    "Desert": {"rockfalls": [rockfall(40, 16)], "breakables": [fence(-41, -14)], "mud": [mud(64, 150, 0, 14)],
               "water": [water(-38, 31, 0.3)], "scenery": [beacon(33, 10), splash(-38, 31)]},
    "Alps": {"rockfalls": [rockfall(121, -2)], "breakables": [fence(34, 76)], "scenery": [beacon(114, -8)]},
    "DesertValley": {"rockfalls": [rockfall(-59, 28)], "breakables": [fence(61, 94)], "scenery": [beacon(-66, 22)]},
    "Ice": {"water": [water(-38, -116, 0.3)], "breakables": [fence(16, -83)], "scenery": [splash(-38, -116)]},
    "Island": {"water": [water(-161, 31, 0.3)], "mud": [mud(133, -104, 0.05)], "scenery": [splash(-161, 31)]},
    "Jungle": {"mud": [mud(-35, -53, 0)], "water": [water(103, -38, 0.3)], "scenery": [splash(103, -38)]},
    "Mountains": {"rockfalls": [rockfall(-38, -29), rockfall(58, -59)],
                  "scenery": [beacon(-45, -35), beacon(51, -65)]},
    "Racetrack": {"breakables": [fence(-77, -98), fence(-125, -23)]},
    "Saltdesert": {"breakables": [fence(-14, -101)], "water": [water(-92, -71, 0.3)], "scenery": [splash(-92, -71)]},
    "Stone": {"rockfalls": [rockfall(82, 1)], "mud": [mud(-23, 91, 0.05)], "scenery": [beacon(75, -5)]},
    "Woods": {"mud": [mud(88, 19, 0)], "breakables": [fence(16, 112)]},
}
for _r in RECIPES:
    if _r["name"] in HAZARDS:
        _r["layouts"][0]["hazards"] = HAZARDS[_r["name"]]
