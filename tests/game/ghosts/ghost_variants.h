// tests/game/ghosts/ghost_variants.h — lays out ghost files record by record in the different ways a
// valid writer may choose, independently of the game's own writer.
#pragma once
#include "engine/nrbf/record_writer.h"
#include "game/ghosts/ghost_graph.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ghost_variants {

// A list of samples is turned into the bytes of a ghost file, and each field here switches one
// free choice of the format, so that many different byte streams describe the same run. build()
// sets up small lambdas that share one RecordWriter and the ids of the class records already
// written, then calls them in the order the variant asks for. Ids are fixed by position: 1 is the
// list, 2 the library, 3 the array, samples start at 4 and their values follow the last sample.
// The order of the calls is the order of the records in the file.
struct Variant {
    const char* name = "standard";
    bool reuseMetadata = true;      // ClassWithId after the first record of a class
    bool samplesAfterArray = true;  // references in the array, sample records after it
    // Has an effect only when extraCapacity is above 0. Single writes a record for each empty
    // slot, Runs256 packs up to 255 slots into a record, and Run covers the whole rest with one.
    enum class Nulls { Single, Runs256, Run } nulls = Nulls::Run;
    int extraCapacity = 0;          // null slots after the samples
    // With the two later placements, a typed list written first already names library 2 in its
    // member types before the library record itself appears.
    enum class Library { AfterHeader, BeforeFirstSample, InsideArray } library = Library::AfterHeader;
    bool untyped = false;           // class records without member types, boxed primitives
    bool valuesByReference = false; // position and rotation as references to top-level records
    bool swappedMembers = false;    // members in another order
    bool listLast = false;          // the root list written after everything else
    bool standardIds = true;        // ids as the game's writer picks them, else negative ids for inline values
    std::int32_t versionExtra = 0;  // "_version" is the count plus this
    bool arrayInList = false;       // the array written in place as the list's "_items" value
};

inline engine::nrbf::MemberType prim(engine::nrbf::PrimitiveType p) {
    engine::nrbf::MemberType t;
    t.binaryType = engine::nrbf::BinaryType::Primitive;
    t.primitive = p;
    return t;
}

// The library id is fixed at 2 and has to match the id that build() gives to its library record.
inline engine::nrbf::MemberType gameClass(const char* name) {
    engine::nrbf::MemberType t;
    t.binaryType = engine::nrbf::BinaryType::Class;
    t.className = name;
    t.library = 2;
    return t;
}

// The samples' order is kept, and an empty vector still gives a complete file with a list and an
// array. The lambdas only write when called, so the statements after them decide the layout.
inline std::vector<std::uint8_t> build(const std::vector<PositionAndRotation>& samples, const Variant& v) {
    using namespace engine::nrbf;
    const auto n = static_cast<std::int32_t>(samples.size());
    const std::int32_t capacity = n + v.extraCapacity;
    RecordWriter w;
    w.header(1);
    const std::string lib(GhostGraph::LIBRARY_NAME);
    if (v.library == Variant::Library::AfterHeader) w.library(2, lib);

    // The list is written as a system class and carries no library id; the game's own classes
    // refer to library 2. Untyped records leave out info.memberTypes, which is why their primitive
    // values must then bring their own type along.
    auto classRecord = [&](std::int32_t id, const ClassInfo& info, bool system) {
        if (v.untyped) {
            system ? w.systemClassWithMembers(id, info) : w.classWithMembers(id, info, 2);
        } else {
            system ? w.systemClassWithMembersAndTypes(id, info) : w.classWithMembersAndTypes(id, info, 2);
        }
    };
    // The boxed form takes the raw bits of the value, so the float is copied bit by bit and not
    // converted: 1.0f is passed as 0x3F800000.
    auto single = [&](float f) {
        if (v.untyped) {
            std::uint32_t b;
            std::memcpy(&b, &f, 4);
            w.memberPrimitiveTyped(PrimitiveType::Single, b);
        } else {
            w.single(f);
        }
    };
    auto int32 = [&](std::int32_t i) {
        v.untyped ? w.memberPrimitiveTyped(PrimitiveType::Int32, static_cast<std::uint32_t>(i)) : w.i32(i);
    };

    // With 3 samples the sample ids are 4 to 6 and values start at 7, so the rotation of sample 1
    // gets 7 + 2 * 1 + 1 = 10.
    const std::int32_t firstValueId = 4 + n;
    std::int32_t vectorMeta = 0, quaternionMeta = 0;
    auto valueId = [&](std::int32_t k, int which) {
        const std::int32_t id = firstValueId + 2 * k + which;
        // Negative ids are used only for values written inline. Values reached by reference keep
        // their positive id even when standardIds is off.
        return v.standardIds || v.valuesByReference ? id : -id;
    };
    // The first record of a class spells out its members and its id is remembered; later ones can
    // name that id instead. Vectors and quaternions keep separate ids because their member lists
    // differ.
    auto valueRecord = [&](std::int32_t id, bool quaternion, const PositionAndRotation& s) {
        std::int32_t& meta = quaternion ? quaternionMeta : vectorMeta;
        if (meta != 0 && v.reuseMetadata) {
            w.classWithId(id, meta);
        } else {
            ClassInfo info;
            info.name = quaternion ? "SerializableQuaternion" : "SerializableVector3";
            info.memberNames = quaternion ? std::vector<std::string>{"x", "y", "z", "w"} : std::vector<std::string>{"x", "y", "z"};
            info.memberTypes.assign(info.memberNames.size(), prim(PrimitiveType::Single));
            // Reversing the names is enough here, as the members all have the same type. The
            // values below are reversed as well, since they are written without names and are
            // matched to members by position.
            if (v.swappedMembers) std::reverse(info.memberNames.begin(), info.memberNames.end());
            classRecord(id, info, false);
            if (meta == 0) meta = id;
        }
        std::vector<float> f = quaternion ? std::vector<float>{s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w}
                                          : std::vector<float>{s.position.x, s.position.y, s.position.z};
        if (v.swappedMembers) std::reverse(f.begin(), f.end());
        for (float x : f) single(x);
    };

    std::int32_t sampleMeta = 0;
    // Each entry packs the sample index and the kind of value into one number: the rotation of
    // sample 3 is 3 * 2 + 1 = 7, unpacked later as 7 / 2 = 3 and 7 % 2 = 1.
    std::vector<std::int32_t> topLevelValues;
    auto sample = [&](std::int32_t k) {
        if (v.library == Variant::Library::BeforeFirstSample && k == 0) w.library(2, lib);
        const std::int32_t id = 4 + k;
        if (sampleMeta != 0 && v.reuseMetadata) {
            w.classWithId(id, sampleMeta);
        } else {
            ClassInfo info;
            info.name = "PositionAndRotation";
            info.memberNames = {"position", "rotation"};
            info.memberTypes = {gameClass("SerializableVector3"), gameClass("SerializableQuaternion")};
            if (v.swappedMembers) {
                // Names and types move together, because the two members are of different classes.
                std::swap(info.memberNames[0], info.memberNames[1]);
                std::swap(info.memberTypes[0], info.memberTypes[1]);
            }
            classRecord(id, info, false);
            if (sampleMeta == 0) sampleMeta = id;
        }
        // Index 0 is the position and 1 the rotation. The order must agree with the member order
        // declared in the class record.
        for (int which : v.swappedMembers ? std::vector<int>{1, 0} : std::vector<int>{0, 1}) {
            if (v.valuesByReference) {
                w.memberReference(valueId(k, which));
                topLevelValues.push_back(k * 2 + which);
            } else {
                valueRecord(valueId(k, which), which == 1, samples[static_cast<std::size_t>(k)]);
            }
        }
    };

    // The declared length is the capacity, so exactly that many slots must follow: n samples or
    // references, then extraCapacity nulls.
    auto array = [&] {
        w.binaryArray(3, ArrayShape::Single, {capacity}, {}, gameClass("PositionAndRotation"));
        if (v.library == Variant::Library::InsideArray) w.library(2, lib);
        for (std::int32_t k = 0; k < n; ++k) v.samplesAfterArray ? w.memberReference(4 + k) : sample(k);
        // With 300 empty slots, Runs256 writes 255 and then 45. Without spare capacity no null
        // record is written.
        for (int left = v.extraCapacity; left > 0;) {
            if (v.nulls == Variant::Nulls::Single) {
                w.objectNull();
                --left;
            } else if (v.nulls == Variant::Nulls::Runs256) {
                // The count of this record is a single byte, so a longer run has to be split.
                const int c = std::min(left, 255);
                w.objectNullMultiple256(static_cast<std::uint8_t>(c));
                left -= c;
            } else {
                w.objectNullMultiple(left);
                left = 0;
            }
        }
    };
    // The list's "_items" value: a reference to the array, or the array itself.
    auto items = [&] { v.arrayInList ? array() : w.memberReference(3); };
    auto list = [&] {
        ClassInfo info;
        info.name = std::string(GhostGraph::LIST_CLASS_NAME);
        info.memberNames = {"_items", "_size", "_version"};
        info.memberTypes = {gameClass("PositionAndRotation[]"), prim(PrimitiveType::Int32), prim(PrimitiveType::Int32)};
        if (v.swappedMembers) {
            info.memberNames = {"_size", "_version", "_items"};
            info.memberTypes = {prim(PrimitiveType::Int32), prim(PrimitiveType::Int32), gameClass("PositionAndRotation[]")};
        }
        classRecord(1, info, true);
        if (!v.swappedMembers) items();
        // The size is the number of samples and not the array's capacity, so a reader can tell the
        // null slots from the run.
        int32(n);
        int32(n + v.versionExtra);
        if (v.swappedMembers) items();
    };

    if (!v.listLast) list();
    // With arrayInList the array has been or will be written by list(), and a second copy would
    // repeat id 3.
    if (!v.arrayInList) array();
    if (v.samplesAfterArray)
        for (std::int32_t k = 0; k < n; ++k) sample(k);
    // The entries are collected while samples are written, so this loop has to come after both
    // places that can write them.
    for (std::int32_t kw : topLevelValues)
        valueRecord(valueId(kw / 2, kw % 2), kw % 2 == 1, samples[static_cast<std::size_t>(kw / 2)]);
    if (v.listLast) list();
    // Without samples nothing has triggered the library record yet, so it is written here, still
    // ahead of the end record.
    if (v.library == Variant::Library::BeforeFirstSample && n == 0) w.library(2, lib);
    w.messageEnd();
    return w.take();
}

} // namespace ghost_variants
