// SPDX-License-Identifier: GPL-3.0-or-later
//
// The economy of the most recent full fill-ups of the open log, oldest first,
// each with its date, kept for the graph. A fixed ring of 100 slots: a slot
// whose value is exactly 0.0 ends the sequence, so it holds at most 99 values
// and every reader walks forward from `oldest` (99 wrapping to 0) to the end
// marker. Nothing here allocates, and no walk passes more than 100 slots.
#pragma once

#include <array>
#include <cstdint>

namespace fillora {

inline constexpr int kHistorySlots = 100;

struct EconomyHistoryEntry {
    double value = 0.0;  // economy in display units; 0.0 = end marker / empty slot
    std::uint16_t year = 0;
    std::uint8_t month = 0;  // 1-12 (as the record had it)
    std::uint8_t day = 0;
};

struct EconomyHistory {
    std::array<EconomyHistoryEntry, kHistorySlots> slots{};
    std::int32_t oldest = 0;  // slot of the oldest value, 0-99
    std::int32_t next = 0;    // slot that receives the next value; its value is always 0.0
};

// Empties the ring: every slot zeroed, `oldest` and `next` 0.
void HistoryReset(EconomyHistory& history);

// Appends one value with its date; when the ring already holds 99 values the
// oldest is dropped. A value of 0.0 would end the sequence, so callers append
// only computed, non-zero economies.
inline void HistoryAppend(EconomyHistory& history, double value, std::uint16_t year,
                          std::uint8_t month, std::uint8_t day);

// The number of values held, 0-99.
int HistoryCount(const EconomyHistory& history);

// Fills minimum, maximum and count from the values held; true when there is
// at least one value and the largest differs from the smallest (the only case
// the graph draws anything).
bool HistoryRange(const EconomyHistory& history, double& minimum, double& maximum, int& count);

// The slot of the first of the last `columns` values when `count` values are
// held: 0 when either is 0 (or negative), `oldest` when all values fit,
// otherwise the slot `columns` steps back from `next`.
int HistoryFirstOfLast(const EconomyHistory& history, int columns, int count);

// The slot that receives the next value.
int HistoryNextSlot(const EconomyHistory& history);

// The slot that follows `slot` in ring order (99 is followed by 0).
constexpr int HistoryFollowingSlot(int slot) {
    return slot + 1 >= kHistorySlots ? 0 : slot + 1;
}

// Appends gathered over a run of records and moved into an EconomyHistory
// at Flush (or when it goes), which then holds exactly what appending each
// value to it would have left, slot for slot: only the last 100 appends
// decide a ring of 100, so a run that appends more pays for the ring once.
// A long loop appends here (HistoryAppend below) at the cost of one store.
class StagedHistory {
public:
    explicit StagedHistory(EconomyHistory& target) : target_(target) {}
    ~StagedHistory() { Flush(); }
    StagedHistory(const StagedHistory&) = delete;
    StagedHistory& operator=(const StagedHistory&) = delete;

    void Append(double value, std::uint16_t year, std::uint8_t month, std::uint8_t day) {
        // The count read once and written after the entry: a byte stored
        // may alias anything, and the count would be read back for each.
        const std::uint64_t count = count_;
        // Field by field: the padding is never read, so it need not be written.
        EconomyHistoryEntry& entry = staged_[count % kStaged];
        entry.value = value;
        entry.year = year;
        entry.month = month;
        entry.day = day;
        count_ = count + 1;
    }
    // For a loop that appends now and then with no branch on it: the count
    // so far, to be kept in a local; Stage writes an entry at `count` either
    // way, and the loop counts it (count + append) when it is appended, the
    // next one writing over it otherwise; Staged hands the count back.
    std::uint64_t Count() const { return count_; }
    void Stage(std::uint64_t count, double value, std::uint16_t year, std::uint8_t month,
               std::uint8_t day) {
        EconomyHistoryEntry& entry = staged_[count % kStaged];
        entry.value = value;
        entry.year = year;
        entry.month = month;
        entry.day = day;
    }
    void Staged(std::uint64_t count) { count_ = count; }
    // Moves the staged values into the history and starts empty again.
    void Flush();

private:
    static constexpr std::uint64_t kStaged = 128;  // a power of two >= kHistorySlots
    EconomyHistory& target_;
    std::uint64_t count_ = 0;
    EconomyHistoryEntry staged_[kStaged];
};

inline void HistoryAppend(StagedHistory& history, double value, std::uint16_t year,
                          std::uint8_t month, std::uint8_t day) {
    history.Append(value, year, month, day);
}

// Inline, since a load appends for most of its records.
inline void HistoryAppend(EconomyHistory& history, double value, std::uint16_t year,
                          std::uint8_t month, std::uint8_t day) {
    // A slot index outside the ring (only a damaged caller hands one) counts as 0.
    const auto inRing = [](std::int32_t slot) {
        return slot >= 0 && slot < kHistorySlots ? slot : 0;
    };
    const int at = inRing(history.next);
    history.slots[at] = EconomyHistoryEntry{value, year, month, day};
    history.next = HistoryFollowingSlot(at);
    // The new end marker keeps its old date fields: only the value marks the end.
    history.slots[history.next].value = 0.0;
    if (history.next == inRing(history.oldest)) history.oldest = HistoryFollowingSlot(history.next);
}

}  // namespace fillora
