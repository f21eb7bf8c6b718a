// SPDX-License-Identifier: GPL-3.0-or-later
//
// Values of a fill-up about to be saved that are very likely a typo: no fuel,
// an odometer out of line with the dates of the log's other fill-ups, or an
// economy far from the log's average. Nothing here refuses a record; the
// entry dialog and fillora-cli tell the user, who decides.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "logdata/fill_up_record.h"

namespace fillora {

enum class DoubtKind : std::uint8_t {
    NoFuel,            // the fuel amount is 0
    OdometerBelow,     // below the odometer of a fill-up with an earlier date
    OdometerAbove,     // above the odometer of a fill-up with a later date
    TripNegative,      // below the odometer of the fill-up it would follow in the log
    NextTripNegative,  // above the odometer of the fill-up that would follow it
    EconomyTooLow,     // below a third of the log's average
    EconomyTooHigh,    // above three times the log's average
};

struct Doubt {
    DoubtKind kind = DoubtKind::NoFuel;
    // Odometer and trip doubts: the other fill-up the odometer is out of line with.
    FillUpRecord other{};
    // Economy doubts: this fill-up's economy and the log's average, in km/L.
    double economy = 0.0;
    double average = 0.0;
};

// How many economy values a log needs before an economy is judged against its average.
inline constexpr int kEconomiesForAverage = 5;

// The doubts about saving `candidate` into a log holding `log` (in file
// order), replacing record `replaceIndex` (-1: adding). Odometers are
// compared in one unit, each converted from its own; of several fill-ups out
// of line with the dates, the one furthest off is named. Where the store
// would put `candidate` (after every odometer that is not greater, as
// stored), a trip that would come out negative is always a doubt: the
// candidate's own, or that of the fill-up after it. The economy is the one
// `candidate` would show where the store would put it, judged against the
// average of the log without the replaced record, once that log has
// kEconomiesForAverage economy values.
std::vector<Doubt> FindDoubts(std::span<const FillUpRecord> log, std::int64_t replaceIndex,
                              const FillUpRecord& candidate);

// FindDoubts of the log at `path`, read once and never held: a log that
// cannot be read (or fails part-way) is judged as an empty one, and the save
// tells what is wrong with it.
std::vector<Doubt> FindDoubtsInLog(const std::string& path, std::int64_t replaceIndex,
                                   const FillUpRecord& candidate);

// The judgement of FindDoubts made from the log's records one at a time, in
// file order, keeping none of them: the figures of the whole log and those of
// the records before the candidate's place are summed in one pass.
class DoubtFinder {
public:
    DoubtFinder(std::int64_t replaceIndex, const FillUpRecord& candidate);
    ~DoubtFinder();
    DoubtFinder(const DoubtFinder&) = delete;
    DoubtFinder& operator=(const DoubtFinder&) = delete;
    // The log's next records, the one being replaced included.
    void Add(std::span<const FillUpRecord> records);
    void AddStored(std::span<const std::uint8_t> stored);  // as LogReader::NextStored gives them
    std::vector<Doubt> Finish();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// An odometer as a doubt names it, one decimal and its unit: "60000.5 km".
std::string DoubtOdometerText(const FillUpRecord& r);
// The odometer of `other` as the doubt about `candidate` names it: in its own
// unit and, where the candidate's is the other one, converted to that too
// ("58132.8 km (36122.0 mi)"), so both read in the unit the user typed.
std::string ComparedOdometerText(const FillUpRecord& candidate, const FillUpRecord& other);

}  // namespace fillora
