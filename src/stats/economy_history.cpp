// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/economy_history.h"

namespace fillora {

namespace {

// Keeps a slot index inside the ring even if a damaged caller handed us one
// outside it; the ring's own operations never produce one.
int InRing(std::int32_t slot) {
    return slot >= 0 && slot < kHistorySlots ? slot : 0;
}

}  // namespace

void HistoryReset(EconomyHistory& history) {
    history.slots.fill(EconomyHistoryEntry{});
    history.oldest = 0;
    history.next = 0;
}

int HistoryCount(const EconomyHistory& history) {
    int slot = InRing(history.oldest);
    int count = 0;
    // The bound only matters for a ring that lost its end marker; a sound one
    // always stops at the marker first.
    while (count < kHistorySlots && history.slots[slot].value != 0.0) {
        ++count;
        slot = HistoryFollowingSlot(slot);
    }
    return count;
}

bool HistoryRange(const EconomyHistory& history, double& minimum, double& maximum, int& count) {
    int slot = InRing(history.oldest);
    minimum = history.slots[slot].value;
    maximum = history.slots[slot].value;
    count = 0;
    while (count < kHistorySlots && history.slots[slot].value != 0.0) {
        const double value = history.slots[slot].value;
        if (minimum > value) minimum = value;
        if (maximum < value) maximum = value;
        ++count;
        slot = HistoryFollowingSlot(slot);
    }
    return maximum != minimum && count != 0;
}

int HistoryFirstOfLast(const EconomyHistory& history, int columns, int count) {
    if (columns <= 0 || count <= 0) return 0;
    if (count <= columns) return InRing(history.oldest);
    // Stepping back `columns` slots from `next`; columns < count <= 99 here,
    // but keep the arithmetic inside the ring for any input.
    const int back = columns % kHistorySlots;
    return (InRing(history.next) - back + kHistorySlots) % kHistorySlots;
}

void StagedHistory::Flush() {
    std::uint64_t from = 0;
    if (count_ > kHistorySlots) {
        // The appends before the last 100 only moved the ring on: every slot
        // they wrote, the last 100 write again (the end marker's old date
        // fields included), and `oldest` follows `next` once a lap is done.
        from = count_ - kHistorySlots;
        target_.next = static_cast<std::int32_t>((InRing(target_.next) + from) % kHistorySlots);
    }
    for (std::uint64_t i = from; i < count_; ++i) {
        const EconomyHistoryEntry& e = staged_[i % kStaged];
        HistoryAppend(target_, e.value, e.year, e.month, e.day);
    }
    count_ = 0;
}

int HistoryNextSlot(const EconomyHistory& history) {
    return history.next;
}

}  // namespace fillora
