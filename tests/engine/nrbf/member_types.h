// tests/engine/nrbf/member_types.h — shorthand for the member types the hand-built streams declare.
#pragma once
#include "engine/nrbf/graph.h"

#include <cstdint>
#include <string>
#include <utility>

namespace nrbf_test {

// The kind of value goes in beside the binary type, since Primitive alone does not tell its width.
inline engine::nrbf::MemberType prim(engine::nrbf::PrimitiveType p) {
    engine::nrbf::MemberType t;
    t.binaryType = engine::nrbf::BinaryType::Primitive;
    t.primitive = p;
    return t;
}

// className matters for class types and library for those of a library, as in
// of(BinaryType::Class, "Inner", 7); -1 stands for none.
inline engine::nrbf::MemberType of(engine::nrbf::BinaryType b, std::string className = {},
                                   std::int32_t library = -1) {
    engine::nrbf::MemberType t;
    t.binaryType = b;
    t.className = std::move(className);
    t.library = library;
    return t;
}

} // namespace nrbf_test
