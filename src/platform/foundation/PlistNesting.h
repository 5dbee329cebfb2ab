#pragma once

#include <cstdint>
#include <string_view>

namespace zx {

// How deeply a property list nests its arrays and dictionaries, found without
// recursion. libplist's binary reader, its free and our own conversion recurse
// once per level, so a document of a few hundred kilobytes nested tens of
// thousands deep would exhaust the stack: the depth is measured first, and
// a document too deep is refused before anything recursive touches it.
// libplist reads XML in a loop, but a binary document recurses while it is read;
// a tree read from XML is measured once more, since what libplist takes for an
// element may differ from what the scan of the text took for one.
class PlistNesting {
public:
    enum class Verdict { Within, TooDeep, TooManyValues, Unreadable };

    // An XML document: elements are counted whatever their names (comments,
    // character data, instructions and the document type hold none), and a
    // document may nest two more than `levels`: the plist element and a value
    // inside the deepest container. Linear in the document.
    static Verdict xml(std::string_view document, int levels);
    // A binary document ("bplist00"): the longest chain of containers that its
    // references make, the way libplist follows them, and how many values it
    // expands to. An object may be referred to many times, and libplist makes a
    // copy of it for each reference: arrays that each hold the next twice
    // expand to 2^depth values in a few hundred bytes. More than `values`
    // is TooManyValues. Linear in the document; a reference, count or table
    // outside it is Unreadable, and a cycle is TooDeep.
    static Verdict binary(std::string_view document, int levels, std::uint64_t values);

    // A libplist node tree (a plist_t) that libplist has read.
    static bool treeWithin(void* root, int levels);
    // Frees a node tree of any depth, from its deepest nodes up: plist_free
    // recurses.
    static void freeTree(void* root);
};

} // namespace zx
