/*
 * Runs parseDemoList over a table of texts and checks both its result and the entries it leaves in
 * the output, for rejected texts too.
 */
#include "demo/demo_list.h"

#include <gtest/gtest.h>

namespace {

using ovira::client::DemoListEntry;
using ovira::client::parseDemoList;

TEST(DemoList, Table) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<DemoListEntry> entries;
    };
    // A code may be written as a pair: 1/5 gives 1 * 32 + 5 = 37. Numbers follow their C prefix,
    // so 010 is 8; a sixth field is ignored.
    const Case cases[] = {
        {"", true, {}},
        {"0:1/5:9,,2:-1", true, {{0, 37, 9, 0, 0}, {2, -1, 0, 0, 0}}},
        {"1:0x10:010:3:4:99", true, {{1, 16, 8, 3, 4}}},
        {"3", false, {}},
        {"3:x", false, {}},
        {"3:", false, {}},
        {"1:2:", false, {}},
        {"1:2,4", false, {{1, 2, 0, 0, 0}}},  // earlier entries stay
        {"1:2/x", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<DemoListEntry> out;
        EXPECT_EQ(parseDemoList(c.text, out), c.ok) << c.text;
        // Stops on a mismatch, since the loop below indexes both lists up to out's size.
        ASSERT_EQ(out.size(), c.entries.size()) << c.text;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].place, c.entries[i].place) << c.text;
            EXPECT_EQ(out[i].code, c.entries[i].code) << c.text;
            EXPECT_EQ(out[i].level, c.entries[i].level) << c.text;
            EXPECT_EQ(out[i].excellent, c.entries[i].excellent) << c.text;
            EXPECT_EQ(out[i].set, c.entries[i].set) << c.text;
        }
    }
}

}  // namespace
