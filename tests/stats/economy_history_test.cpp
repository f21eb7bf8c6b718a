// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/economy_history.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace fillora {
namespace {

// Values 1, 2, 3, ... dated day 1, 2, ... of successive months, so every slot
// is told apart by both its value and its date.
EconomyHistory HistoryOf(int values) {
    EconomyHistory history;
    HistoryReset(history);
    for (int i = 1; i <= values; ++i)
        HistoryAppend(history, i, static_cast<std::uint16_t>(2000 + i),
                      static_cast<std::uint8_t>(i % 12 + 1), static_cast<std::uint8_t>(i % 28 + 1));
    return history;
}

TEST(EconomyHistory, emptyAfterResetEvenWhenFullBefore) {
    EconomyHistory history = HistoryOf(150);
    HistoryReset(history);
    double lo = -1, hi = -1;
    int count = -1;
    EXPECT_EQ(HistoryCount(history), 0);
    EXPECT_FALSE(HistoryRange(history, lo, hi, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(history.oldest, 0);
    EXPECT_EQ(history.next, 0);
    for (const auto& slot : history.slots) {
        EXPECT_EQ(slot.value, 0.0);
        EXPECT_EQ(slot.year, 0);
    }
}

TEST(EconomyHistory, rangeNeedsTwoDifferentValues) {
    struct Case {
        std::vector<double> values;
        bool drawn;
        double lo, hi;
    };
    const Case cases[] = {
        {{12.5}, false, 12.5, 12.5},
        {{7.0, 7.0}, false, 7.0, 7.0},
        {{9.0, 4.0, 11.0}, true, 4.0, 11.0},
        {{-3.0, 5.0}, true, -3.0, 5.0},  // negative values are stored like any other
    };
    for (const Case& c : cases) {
        EconomyHistory history;
        HistoryReset(history);
        for (double v : c.values) HistoryAppend(history, v, 2005, 3, 1);
        double lo = 0, hi = 0;
        int count = 0;
        EXPECT_EQ(HistoryRange(history, lo, hi, count), c.drawn) << c.values.size();
        EXPECT_EQ(count, static_cast<int>(c.values.size()));
        EXPECT_EQ(HistoryCount(history), static_cast<int>(c.values.size()));
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

TEST(EconomyHistory, ninetyNineValuesFitTheHundredthDropsTheOldest) {
    EconomyHistory history = HistoryOf(99);
    EXPECT_EQ(HistoryCount(history), 99);
    EXPECT_EQ(history.oldest, 0);
    EXPECT_EQ(history.next, 99);
    EXPECT_EQ(history.slots[0].value, 1.0);
    EXPECT_EQ(history.slots[99].value, 0.0);

    HistoryAppend(history, 100, 2100, 5, 9);
    EXPECT_EQ(HistoryCount(history), 99);
    EXPECT_EQ(history.oldest, 1);
    EXPECT_EQ(history.next, 0);
    EXPECT_EQ(HistoryNextSlot(history), 0);
    EXPECT_EQ(history.slots[0].value, 0.0);  // the end marker
    for (int slot = 1; slot < kHistorySlots; ++slot)
        EXPECT_EQ(history.slots[slot].value, slot + 1.0);
    EXPECT_EQ(history.slots[99].year, 2100);
    EXPECT_EQ(history.slots[99].month, 5);
    EXPECT_EQ(history.slots[99].day, 9);
    double lo = 0, hi = 0;
    int count = 0;
    EXPECT_TRUE(HistoryRange(history, lo, hi, count));
    EXPECT_EQ(lo, 2.0);
    EXPECT_EQ(hi, 100.0);
    EXPECT_EQ(count, 99);
}

TEST(EconomyHistory, keepsTheLast99OverManyLaps) {
    EconomyHistory history = HistoryOf(1234);
    EXPECT_EQ(HistoryCount(history), 99);
    // Oldest first: walking from `oldest` meets 1136 ... 1234, then the marker.
    int slot = history.oldest;
    for (int expected = 1136; expected <= 1234; ++expected) {
        ASSERT_EQ(history.slots[slot].value, expected);
        slot = HistoryFollowingSlot(slot);
    }
    EXPECT_EQ(slot, history.next);
    EXPECT_EQ(history.slots[slot].value, 0.0);
}

TEST(EconomyHistory, firstOfLastWalksBackFromNextAndWraps) {
    struct Case {
        int values;    // appended to an empty history
        int columns;   // n
        int expected;  // slot
    };
    const Case cases[] = {
        {0, 24, 0},     // empty history
        {10, 0, 0},     // no columns
        {10, -5, 0},    // nonsense column count
        {10, 24, 0},    // all fit: oldest
        {24, 24, 0},    // exactly fit: oldest
        {30, 24, 6},    // next 30, back 24
        {99, 24, 75},   // next 99, back 24
        {99, 100, 0},   // more columns than values: oldest
        {100, 24, 76},  // next 0, back 24 wraps below 0 to 76
        {110, 24, 86},  // next 10, back 24 wraps to 86
        {110, 98, 12},  // next 10, back 98; oldest is 11, so slot 12 starts the last 98
    };
    for (const Case& c : cases) {
        EconomyHistory history = HistoryOf(c.values);
        const int count = HistoryCount(history);
        const int first = HistoryFirstOfLast(history, c.columns, count);
        EXPECT_EQ(first, c.expected) << c.values << " values, " << c.columns << " columns";
        if (c.columns > 0 && count > 0) {
            // From there the walk forward meets exactly the most recent values.
            int walked = 0;
            for (int slot = first; history.slots[slot].value != 0.0;
                 slot = HistoryFollowingSlot(slot))
                ++walked;
            EXPECT_EQ(walked, std::min(c.columns, count));
        }
    }
}

TEST(EconomyHistory, damagedSlotIndicesStayInsideTheRing) {
    EconomyHistory history = HistoryOf(5);
    history.oldest = 1000;
    history.next = -7;
    EXPECT_EQ(HistoryCount(history), 5);  // read as slot 0
    HistoryAppend(history, 42.0, 2005, 1, 1);
    EXPECT_EQ(history.slots[0].value, 42.0);
    EXPECT_GE(HistoryFirstOfLast(history, 3, 99), 0);
    EXPECT_LT(HistoryFirstOfLast(history, 3, 99), kHistorySlots);
}

}  // namespace
}  // namespace fillora
