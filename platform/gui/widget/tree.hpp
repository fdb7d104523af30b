#pragma once

#include <any>
#include <cassert>
#include <cstdint>
#include <vector>

namespace platform::gui {

template <class Msg> class Widget;

// A widget state's type identity: the address of a per-type static (one library, hidden symbols).
class Tag {
public:
    template <class S> static Tag of() {
        static const char id = 0;
        return Tag(&id);
    }
    static Tag stateless() { return Tag(nullptr); }
    bool operator==(const Tag&) const = default;

private:
    explicit Tag(const void* id) : id_(id) {}
    const void* id_;
};

using NodeId = uint64_t;

class NodeIds {
public:
    NodeId next() { return ++last_; }

private:
    NodeId last_ = 0;
};

// Per-widget state kept between passes, matched by tag, position and key.
struct Tree {
    Tag tag = Tag::stateless();
    uint64_t key = 0;
    NodeId id = 0; // new for every created node, kept while the state is kept
    std::any state;
    std::vector<Tree> children;

    template <class S> S& get() {
        assert(tag == Tag::of<S>());
        return std::any_cast<S&>(state);
    }
    template <class S> const S& get() const {
        assert(tag == Tag::of<S>());
        return std::any_cast<const S&>(state);
    }

    // A fresh tree without ids, for a widget's children(); create() numbers it.
    template <class Msg> static Tree fresh(const Widget<Msg>&);
    template <class Msg> static Tree create(const Widget<Msg>&, NodeIds&);

    void assign_ids(NodeIds& ids) {
        if (id == 0)
            id = ids.next();
        for (Tree& c : children)
            c.assign_ids(ids);
    }
};

} // namespace platform::gui
