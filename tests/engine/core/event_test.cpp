// tests/engine/core/event_test.cpp
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::MulticastEvent;

// Writes its calls into a vector shared by several recorders, so one list shows the order across
// objects. It owns neither calls nor event, and event must be set before removeSelf or addOther
// runs.
struct Recorder {
    std::vector<std::string>* calls;
    std::string name;
    MulticastEvent<int>* event = nullptr;
    void onValue(int v) { calls->push_back(name + ":" + std::to_string(v)); }
    void other(int) { calls->push_back(name + ":other"); }
    void removeSelf(int v) {
        calls->push_back(name + ":" + std::to_string(v));
        // The entry being removed is the one the running raise has just called.
        event->remove<&Recorder::removeSelf>(this);
    }
    void addOther(int) {
        calls->push_back(name + ":adds");
        event->add<&Recorder::onValue>(this);
    }
};

TEST(MulticastEvent, RaisesInOrderAndRemovesTheLastEqualEntry) {
    std::vector<std::string> calls;
    MulticastEvent<int> e;
    Recorder a{&calls, "a"}, b{&calls, "b"};
    e.add<&Recorder::onValue>(&a);
    e.add<&Recorder::onValue>(&b);
    e.add<&Recorder::onValue>(&a);
    e.add<&Recorder::other>(&a);
    e.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1", "a:other"}));

    // Same object, other operation: a different handler. The last equal entry goes.
    EXPECT_TRUE(e.remove<&Recorder::onValue>(&a));
    calls.clear();
    e.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2", "a:other"}));
    // b stands in the list once, so the first remove succeeds, the second finds nothing and the
    // pair is false. The size falls from 3 to 2, leaving a's onValue and a's other.
    EXPECT_FALSE(e.remove<&Recorder::onValue>(&b) && e.remove<&Recorder::onValue>(&b));
    EXPECT_EQ(e.size(), 2u);
}

TEST(MulticastEvent, HandlersMayRemoveAndAddDuringARaise) {
    std::vector<std::string> calls;
    MulticastEvent<int> e;
    Recorder a{&calls, "a", &e}, b{&calls, "b", &e}, c{&calls, "c", &e};
    e.add<&Recorder::removeSelf>(&a);
    e.add<&Recorder::addOther>(&b);
    e.add<&Recorder::onValue>(&c);
    e.raise(1);
    // a removing itself does not make c skip; b's new handler waits for the next raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:adds", "c:1"}));
    calls.clear();
    e.raise(2);
    // The entry b added in the first raise now runs as b:2, behind c. The one added in this raise
    // waits again, so b:2 appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"b:adds", "c:2", "b:2"}));
}

TEST(MulticastEvent, AHandlerRemovedByAnEarlierOneIsNotCalled) {
    std::vector<std::string> calls;
    MulticastEvent<int> e;
    struct Killer {
        MulticastEvent<int>* e;
        Recorder* victim;
        // The victim's entry stands behind this one in the list, so it is removed before the
        // running raise gets to it.
        void run(int) { e->remove<&Recorder::onValue>(victim); }
    };
    Recorder victim{&calls, "victim"}, after{&calls, "after"};
    Killer k{&e, &victim};
    e.add<&Killer::run>(&k);
    e.add<&Recorder::onValue>(&victim);
    e.add<&Recorder::onValue>(&after);
    e.raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"after:7"}));
    EXPECT_EQ(e.size(), 2u);
}

} // namespace
