// One row of the catalogue: an acronym of the bulletin-board scene, its kind
// and its expansion.
#pragma once

#include <string_view>

namespace clc {

enum class EntryKind { Group, Term };

struct Entry {
    std::string_view acronym;  // 2..6 characters, shown exactly as stored
    EntryKind kind;
    std::string_view expansion;  // 4..50 characters
};

// The marker written after the acronym: "-" for a group, "=" for a term.
constexpr std::string_view markerOf(EntryKind kind) {
    return kind == EntryKind::Group ? "-" : "=";
}

}  // namespace clc
