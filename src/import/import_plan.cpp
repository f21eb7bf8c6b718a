// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <numeric>
#include <tuple>
#include <unordered_set>

#include "fileio/file_io.h"
#include "fileio/outside_name.h"
#include "import/csv_reader.h"
#include "logdata/extras_merge.h"
#include "logdata/extras_store.h"
#include "logdata/log_store.h"
#include "logdata/new_log_file.h"

namespace fillora {
namespace {

ImportError Fault(ImportFault fault, std::vector<std::string> values = {}) {
    ImportError error;
    error.fault = fault;
    error.values = std::move(values);
    return error;
}

std::vector<std::string> VehicleNames(const ImportedFile& file) {
    std::vector<std::string> names;
    names.reserve(file.vehicles.size());
    for (const auto& v : file.vehicles) names.push_back(ShortValue(v.name));
    return names;
}

// The vehicles chosen by --vehicle, or all; an error when the name is unknown.
std::vector<ImportedVehicle*> ChooseVehicles(ImportedFile& file, const ImportRequest& request,
                                             std::vector<ImportError>& errors) {
    std::vector<ImportedVehicle*> chosen;
    if (request.vehicle.empty()) {
        for (auto& v : file.vehicles) chosen.push_back(&v);
        return chosen;
    }
    const std::string_view wanted = TrimSpaces(request.vehicle);
    for (auto& v : file.vehicles)
        if (v.name == wanted) chosen.push_back(&v);
    if (chosen.empty()) {
        std::vector<std::string> values = VehicleNames(file);
        values.insert(values.begin(), ShortValue(request.vehicle));
        errors.push_back(Fault(ImportFault::NoSuchVehicle, std::move(values)));
    }
    return chosen;
}

// What the fill-ups of a log say of one unit: the one they share, or that they
// differ, or that some say none.
class UnitTally {
public:
    void Add(bool known, std::uint8_t unit) {
        if (!known) {
            unknown_ = true;
            return;
        }
        differ_ = differ_ || (any_ && unit != unit_);
        any_ = true;
        unit_ = unit;
    }
    // The unit stored: the one chosen over the file's, else the file's.
    PlannedUnit Planned(bool byFormat, std::optional<std::uint8_t> chosen) const {
        PlannedUnit planned;
        if (any_ && !unknown_) {
            planned.fileSource = byFormat && !differ_ ? UnitSource::Format : UnitSource::File;
            if (!differ_) planned.fileUnit = unit_;
        }
        planned.unit = chosen ? chosen : planned.fileUnit;
        planned.source = chosen ? UnitSource::Chosen : planned.fileSource;
        return planned;
    }

private:
    bool any_ = false, differ_ = false, unknown_ = false;
    std::uint8_t unit_ = 0;
};

// The fill-ups of the chosen tank, and the units settled: the options over the
// file, the file over nothing; the log's units and where they come from go
// into `log`. Reports what stays open. Takes the vehicle's fill-ups.
std::vector<ImportedFillUp> SettleFillUps(ImportedVehicle& vehicle, const ImportRequest& request,
                                          ImportPlan& plan, PlannedLog& log) {
    std::vector<ImportError>& errors = plan.errors;
    bool tank1 = false, tank2 = false;
    for (const auto& f : vehicle.fillUps) {
        tank1 = tank1 || f.tank != 2;
        tank2 = tank2 || f.tank == 2;
    }
    if (request.tank == 0 && vehicle.tanksDiffer && tank1 && tank2) {
        errors.push_back(Fault(ImportFault::TanksDiffer, {ShortValue(vehicle.name)}));
        plan.tankOpen = true;
        return {};
    }
    std::vector<ImportedFillUp> out = std::move(vehicle.fillUps);
    vehicle.fillUps.clear();
    bool distanceUnknown = false, volumeUnknown = false, gallonsUnsaid = false;
    UnitTally distance, volume;
    std::size_t kept = 0;
    for (ImportedFillUp f : out) {
        if (request.tank != 0 && (f.tank == 2 ? 2 : 1) != request.tank) continue;
        distance.Add(f.distanceKnown, f.record.distanceUnit);
        volume.Add(f.volumeKnown, f.record.volumeUnit);
        if (request.distanceUnit) {
            f.record.distanceUnit = *request.distanceUnit;
            f.distanceKnown = true;
        }
        if (request.volumeUnit) {
            f.record.volumeUnit = *request.volumeUnit;
            f.volumeKnown = true;
        }
        if (!f.distanceKnown) distanceUnknown = true;
        if (!f.volumeKnown) (f.gallonsUnsaid ? gallonsUnsaid : volumeUnknown) = true;
        out[kept++] = f;
    }
    const bool hadFillUps = !out.empty();
    out.resize(kept);
    log.distance = distance.Planned(vehicle.distanceByFormat, request.distanceUnit);
    log.volume = volume.Planned(vehicle.volumeByFormat, request.volumeUnit);
    if (request.tank != 0 && out.empty() && hadFillUps)
        errors.push_back(Fault(ImportFault::NoFillUpsOfTank,
                               {ShortValue(vehicle.name), std::to_string(request.tank)}));
    plan.distanceUnitOpen = plan.distanceUnitOpen || distanceUnknown;
    plan.volumeUnitOpen = plan.volumeUnitOpen || volumeUnknown;
    plan.gallonsOpen = plan.gallonsOpen || gallonsUnsaid;
    if (distanceUnknown) errors.push_back(Fault(ImportFault::DistanceUnitOpen));
    if (volumeUnknown) errors.push_back(Fault(ImportFault::VolumeUnitOpen));
    if (gallonsUnsaid) errors.push_back(Fault(ImportFault::GallonsOpen));
    return out;
}

// A record's date as one number that orders as the date does.
std::uint32_t DateKey(const FillUpRecord& r) {
    return std::uint32_t{r.year} << 16 | std::uint32_t{r.month} << 8 | r.day;
}

bool DateBefore(const FillUpRecord& a, const FillUpRecord& b) {
    return DateKey(a) < DateKey(b);
}

// Date order, file order within a day. A file written newest first is turned
// round first, so the fill-ups of one day keep the order they were made in.
// Sorted in place: the rows' lines tell their file order.
void PutInDateOrder(std::vector<ImportedFillUp>& fillUps) {
    if (fillUps.size() < 2) return;
    const bool newestFirst = DateBefore(fillUps.back().record, fillUps.front().record);
    const auto before = [newestFirst](const ImportedFillUp& a, const ImportedFillUp& b) {
        if (DateBefore(a.record, b.record)) return true;
        if (DateBefore(b.record, a.record)) return false;
        return newestFirst ? a.line > b.line : a.line < b.line;
    };
    if (newestFirst) std::reverse(fillUps.begin(), fillUps.end());
    if (!std::is_sorted(fillUps.begin(), fillUps.end(), before))
        std::sort(fillUps.begin(), fillUps.end(), before);
}

// The same fill-up entered twice: the fields the file gave, but the missed flag.
bool SameFillUp(const FillUpRecord& a, const FillUpRecord& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.odometer == b.odometer &&
           a.fuelAmount == b.fuelAmount && a.distanceUnit == b.distanceUnit &&
           a.volumeUnit == b.volumeUnit && a.fullTank == b.fullTank;
}

// Takes out the rows equal to an earlier row of the file, which date order
// has put on the same day; returns their lines.
std::vector<std::size_t> TakeOutDuplicates(std::vector<ImportedFillUp>& fillUps, bool keep) {
    std::vector<std::size_t> lines;
    std::vector<bool> repeated(fillUps.size(), false);
    std::vector<std::size_t> order;  // one day's rows, reused from day to day
    std::size_t day = 0;
    while (day < fillUps.size()) {
        std::size_t end = day + 1;
        while (end < fillUps.size() && DateKey(fillUps[day].record) == DateKey(fillUps[end].record))
            ++end;
        if (end - day == 2) {
            // Two rows of a day, as most days with more than one have.
            if (SameFillUp(fillUps[day].record, fillUps[day + 1].record))
                repeated[fillUps[day].line < fillUps[day + 1].line ? day + 1 : day] = true;
        } else if (end - day > 2) {
            // The rows of one day by their fields, then by line: each run of
            // equal rows keeps its first row of the file.
            order.resize(end - day);
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = day + i;
            const auto key = [&](std::size_t i) {
                const FillUpRecord& r = fillUps[i].record;
                return std::make_tuple(r.odometer, r.fuelAmount, r.distanceUnit, r.volumeUnit,
                                       r.fullTank, fillUps[i].line);
            };
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
            for (std::size_t i = 1; i < order.size(); ++i)
                if (SameFillUp(fillUps[order[i]].record, fillUps[order[i - 1]].record))
                    repeated[order[i]] = true;
        }
        day = end;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fillUps.size(); ++i) {
        if (repeated[i]) {
            lines.push_back(fillUps[i].line);
            if (!keep) continue;
        }
        fillUps[kept++] = fillUps[i];
    }
    fillUps.resize(kept);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// lstat does not follow a symbolic link, so even a link pointing nowhere counts as a taken name.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The file names of the new logs of one import: each vehicle's name made safe
// (fileio::SafeFileStem) to fit the folder's path, the file's base name where
// nothing is left, and " (2)" for a second vehicle of the same name.
class LogNames {
public:
    LogNames(const std::string& folder, const std::string& baseName) {
        std::size_t units = 0;
        for (const char c : folder) {
            const auto b = static_cast<unsigned char>(c);
            if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
        }
        const std::size_t extension = std::string_view(kLogExtension).size();
        maxUnits_ = kMaxPathUnits > units + extension ? kMaxPathUnits - units - extension : 0;
        fallback_ = fileio::SafeFileStem(baseName, kLogExtension, maxUnits_);
        if (fallback_.empty()) fallback_ = "Imported";
    }
    std::string Stem(const std::string& vehicle) {
        std::string stem = fileio::SafeFileStem(vehicle, kLogExtension, maxUnits_);
        if (stem.empty()) stem = fallback_;
        const std::string first = stem;
        for (int n = 2; used_.count(stem) != 0; ++n)
            stem = fileio::NumberedFileStem(first, n, kLogExtension, maxUnits_);
        used_.insert(stem);
        return stem;
    }

private:
    std::size_t maxUnits_ = 0;
    std::string fallback_;
    std::unordered_set<std::string> used_;
};

// The log a plan merges into: a regular .flra log that can be read, and which
// of the plan's records it holds already.
void CheckTarget(PlannedLog& log, std::vector<ImportError>& errors) {
    struct stat st {};
    if (::stat(log.path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            errors.push_back(Fault(ImportFault::TargetMissing, {log.path}));
        } else {
            ImportError error = Fault(ImportFault::TargetUnreadable, {log.path});
            error.status = {LogError::ReadFailed, errno};
            errors.push_back(std::move(error));
        }
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        errors.push_back(Fault(ImportFault::TargetNotRegular, {log.path}));
        return;
    }
    // Shorter than a log's header but not empty: some other file of that name,
    // which a merge would replace by a log.
    if (!HasLogExtension(log.path) ||
        (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) < kHeaderSize)) {
        errors.push_back(Fault(ImportFault::TargetNotLog, {log.path}));
        return;
    }
    std::vector<bool> present;
    std::vector<std::int64_t> storedIndex;
    LogStatus status;
    if (!FindPresentRecords(log.path, log.records, present, &status,
                            log.extras.empty() ? nullptr : &storedIndex)) {
        ImportError error = Fault(ImportFault::TargetUnreadable, {log.path});
        error.status = status;
        errors.push_back(std::move(error));
        return;
    }
    log.alreadyPresent = static_cast<std::size_t>(std::count(present.begin(), present.end(), true));
    if (log.extras.empty() || log.alreadyPresent == 0) return;
    // What the file's extras would do to those of the fill-ups already there.
    // An extras file that cannot be read stops the writing itself, with its reason.
    // Read as the file's bytes, each fill-up's extras read out when looked at;
    // the records are not decoded.
    LogPrices held;
    if (!ReadLogPrices(log.path, held)) return;
    for (std::size_t i = 0; i < log.records.size(); ++i) {
        if (!present[i] || log.extras.None(i) || storedIndex[i] < 0) continue;
        const std::optional<FillUpExtras> own =
            static_cast<std::uint64_t>(storedIndex[i]) < held.records.size()
                ? held.ExtrasOf(static_cast<std::size_t>(storedIndex[i]))
                : std::nullopt;
        const ExtrasFill fill = FillExtras(own ? *own : FillUpExtras{}, log.extras[i]);
        log.extrasFilled += fill.added ? 1 : 0;
        if (fill.differs) log.extrasKeptLines.push_back(log.lines[i]);
    }
}

}  // namespace

SourceStatus ReadImportSource(const std::string& path, std::string& bytes,
                              ImportProgress* progress) {
    // Opened as every outside file is: without blocking on a FIFO, a regular
    // file only, read whole or not at all.
    fileio::FileError error;
    struct stat st {};
    std::function<bool(std::size_t, std::size_t)> onBlock;
    if (progress)
        onBlock = [progress](std::size_t read, std::size_t size) {
            return progress->Note(ImportStage::Reading, read, size);
        };
    if (fileio::ReadRegularFile(path, kLargestImportSource, bytes, &error, &st, onBlock)) return {};
    if (progress && progress->Stopped()) return {SourceFault::Stopped, 0};
    switch (error.kind) {
        case fileio::FileErrorKind::NotFound:
            return {SourceFault::NotFound, error.sysError};
        case fileio::FileErrorKind::NotAFile:
            return {S_ISDIR(st.st_mode) || error.sysError == EISDIR ? SourceFault::Folder
                                                                    : SourceFault::NotRegular,
                    0};
        case fileio::FileErrorKind::TooLarge:
            return {SourceFault::TooLarge, 0};
        default:
            return {SourceFault::System, error.sysError != 0 ? error.sysError : EIO};
    }
}

std::string ImportBaseName(std::string_view path) {
    const auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    // Only the last extension goes: "a.b.csv" gives "a.b". A name that merely starts with a dot,
    // such as ".csv", is kept whole rather than becoming empty.
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

namespace {

// `release`, when given, lets `bytes` go: it is called once the file is read.
ImportPlan PlanSteps(std::string_view bytes, const std::function<void()>& release,
                     const ImportRequest& request) {
    ImportPlan plan;
    ImportReadOptions read = request.read;
    if (read.baseName.empty()) read.baseName = "Imported";
    read.tank = request.tank;
    ImportedFile file = ReadImportFile(bytes, request.format, read);
    if (release) release();
    plan.format = file.format;
    plan.problems = std::move(file.problems);
    plan.errors = std::move(file.errors);
    plan.datePatterns = std::move(file.datePatterns);
    for (const auto& error : plan.errors) {
        if (error.fault == ImportFault::AmbiguousDates) plan.dateFormatChoices = error.values;
        if (error.fault == ImportFault::TanksDiffer) plan.tankOpen = true;
        if (error.fault == ImportFault::StartOdometerOpen) {
            plan.startOdometerOpen = true;
            plan.firstTripDate = error.values.empty() ? std::string() : error.values[0];
        }
    }
    for (const auto& v : file.vehicles) plan.vehicles.push_back(v.name);
    if (!plan.errors.empty()) return plan;

    if (!request.into.empty() && request.vehicle.empty() && file.vehicles.size() > 1) {
        plan.errors.push_back(Fault(ImportFault::IntoNeedsVehicle, VehicleNames(file)));
        return plan;
    }
    const std::vector<ImportedVehicle*> vehicles = ChooseVehicles(file, request, plan.errors);
    std::string folder = request.folder.empty() ? "." : request.folder;
    if (folder.back() != kPathSeparator) folder += kPathSeparator;

    LogNames names(folder, read.baseName);
    std::size_t total = 0;
    ImportProgress* const progress = request.read.progress;
    for (std::size_t done = 0; done < vehicles.size(); ++done) {
        ImportedVehicle* const vehicle = vehicles[done];
        // Four reports a vehicle: a vehicle of a million fill-ups takes a while.
        const auto step = [&](std::size_t part) {
            if (progress)
                progress->Report(ImportStage::Planning, done * 4 + part, vehicles.size() * 4);
        };
        step(0);
        PlannedLog log;
        std::vector<ImportedFillUp> fillUps = SettleFillUps(*vehicle, request, plan, log);
        // A log's own table is the log as it was: what it holds twice, it held.
        if (!file.inLogOrder) {
            PutInDateOrder(fillUps);
            step(1);
            log.duplicateLines = TakeOutDuplicates(fillUps, request.keepDuplicates);
            if (request.keepDuplicates) log.duplicateLines.clear();
        }
        log.vehicle = vehicle->name;
        log.leftOut = vehicle->leftOut;
        log.records.reserve(fillUps.size());
        log.lines.reserve(fillUps.size());
        for (std::size_t i = 0; i < fillUps.size(); ++i) {
            const FillUpRecord& r = fillUps[i].record;
            if (i > 0 && r.odometer < fillUps[i - 1].record.odometer)
                log.drops.push_back(
                    {fillUps[i].line, fillUps[i - 1].record.odometer, r.odometer, std::nullopt});
            log.records.push_back(r);
            log.lines.push_back(fillUps[i].line);
        }
        // The fill-ups go before the extras are copied, so the two are never held together.
        fillUps = std::vector<ImportedFillUp>();
        // Every record has its extras, empty or not, when any has.
        if (!vehicle->extrasByLine.empty()) {
            LineExtras& byLine = vehicle->extrasByLine;
            // Each record the row of the entry at its place (a file in the
            // log's order, every row with extras): the list is the plan's as
            // it is, taken over rather than copied.
            bool same = byLine.size() == log.lines.size();
            for (std::size_t i = 0; same && i < log.lines.size(); ++i)
                same = byLine.Find(static_cast<std::uint32_t>(log.lines[i]),
                                   i == 0 ? LineExtras::npos : i - 1) == i;
            if (same) {
                log.extras = byLine.TakeList();
                log.extras.shrink_to_fit();
            }
        }
        if (!vehicle->extrasByLine.empty()) {
            LineExtras& byLine = vehicle->extrasByLine;
            byLine.shrink_to_fit();
            log.extras.reserve(log.lines.size(), byLine.list().bytes());
            // Each row's extras go to the first fill-up of its line.
            std::vector<bool> taken(byLine.size());
            std::size_t lastEntry = LineExtras::npos;
            for (const std::size_t line : log.lines) {
                // Copied as they are held, without reading them out.
                const std::size_t e = byLine.Find(static_cast<std::uint32_t>(line), lastEntry);
                if (e != LineExtras::npos) lastEntry = e;
                if (e == LineExtras::npos || taken[e]) {
                    log.extras.push_back(FillUpExtras{});
                } else {
                    log.extras.AppendFrom(byLine.list(), e);
                    taken[e] = true;
                }
            }
        }
        {
            // Moved out, so their memory goes here: assigning an empty list
            // would keep the room of its bytes.
            const LineExtras gone = std::move(vehicle->extrasByLine);
        }
        total += log.records.size();
        step(2);  // the log it goes into is read next

        if (!request.into.empty()) {
            log.path = request.into;
            log.isNew = false;
            CheckTarget(log, plan.errors);
        } else {
            const NewLogPath made = MakeNewLogPath(folder, names.Stem(vehicle->name));
            log.path = made.path;
            if (made.error == EINVAL) {
                plan.errors.push_back(
                    Fault(ImportFault::NameUnusable, {ShortValue(vehicle->name)}));
            } else if (made.error != 0) {
                plan.errors.push_back(Fault(ImportFault::PathTooLong, {ShortValue(vehicle->name)}));
            } else if (Exists(made.path)) {
                // The vehicle's log from an earlier import: this one brings it up to date.
                if (request.newOnly) {
                    plan.errors.push_back(Fault(ImportFault::LogExists, {made.path}));
                } else {
                    log.isNew = false;
                    log.merged = true;
                    CheckTarget(log, plan.errors);
                }
            }
        }
        step(3);
        // A new log keeps its records by odometer: say after which record each
        // one that goes down ends up, for the user to check.
        if (!log.drops.empty() && log.isNew) {
            std::vector<std::size_t> order(log.records.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return log.records[a].odometer < log.records[b].odometer;
            });
            std::vector<std::size_t> position(order.size());
            for (std::size_t p = 0; p < order.size(); ++p) position[order[p]] = p;
            std::size_t next = 0;
            for (std::size_t i = 0; i < log.lines.size() && next < log.drops.size(); ++i) {
                if (log.lines[i] != log.drops[next].line) continue;
                if (position[i] > 0) {
                    const FillUpRecord& before = log.records[order[position[i] - 1]];
                    log.drops[next].after = CalendarDate{before.year, before.month, before.day};
                }
                ++next;
            }
        }
        plan.logs.push_back(std::move(log));
    }
    if (!plan.problems.empty() && !request.skipBad)
        plan.errors.push_back(
            Fault(ImportFault::RowsUnreadable, {std::to_string(plan.problems.size())}));
    if (plan.errors.empty() && total == 0) plan.errors.push_back(Fault(ImportFault::NoFillUps));
    // Several vehicles may share a reason (units the file does not say): once is enough.
    std::vector<ImportError> unique;
    for (auto& e : plan.errors)
        if (std::find(unique.begin(), unique.end(), e) == unique.end()) unique.push_back(e);
    plan.errors = std::move(unique);
    return plan;
}

}  // namespace

namespace {

ImportPlan PlanCatchingStop(std::string_view bytes, const std::function<void()>& release,
                            const ImportRequest& request) {
    try {
        return PlanSteps(bytes, release, request);
    } catch (const ImportStopped&) {
        if (release) release();
        ImportPlan plan;
        plan.stopped = true;
        return plan;
    }
}

}  // namespace

ImportPlan PlanImport(std::string_view bytes, const ImportRequest& request) {
    return PlanCatchingStop(bytes, {}, request);
}

ImportPlan PlanImportTakingBytes(std::string&& bytes, const ImportRequest& request) {
    std::string owned;
    owned.swap(bytes);
    return PlanCatchingStop(
        owned, [&owned] { std::string().swap(owned); }, request);
}

ImportPlan PlanImportTakingBytes(fileio::MappedFile&& bytes, const ImportRequest& request) {
    fileio::MappedFile owned(std::move(bytes));
    return PlanCatchingStop(
        owned.bytes(), [&owned] { owned.Reset(); }, request);
}

ImportOutcome CarryOutImport(const ImportPlan& plan) {
    ImportOutcome outcome;
    if (!plan.ok()) return outcome;
    std::vector<std::pair<std::string, bool>> made;  // and whether it has extras
    // New logs first: they can be taken back if a later write fails; the merge
    // into an existing log, which cannot, comes last.
    std::vector<const PlannedLog*> order;
    for (const auto& log : plan.logs)
        if (log.isNew) order.push_back(&log);
    for (const auto& log : plan.logs)
        if (!log.isNew) order.push_back(&log);
    for (const PlannedLog* log : order) {
        ImportedLog done{log->path, log->records.size(), 0, 0};
        bool ok = true;
        const ExtrasList* extras = log->extras.empty() ? nullptr : &log->extras;
        if (log->isNew) {
            // The log made whole with its extras. One look for leftover
            // temporary files per import, not one per log: a file of
            // thousands of vehicles would scan a growing folder each time.
            std::string setAside;
            ok = CreateLogWithRecords(log->path, log->records, &outcome.status, made.empty(),
                                      &setAside, extras);
            if (ok) made.emplace_back(log->path, extras != nullptr);
            if (!setAside.empty()) outcome.extrasSetAside.emplace_back(log->path, setAside);
            done.added = log->records.size();
        } else if (log->alreadyPresent == log->records.size()) {
            // Everything is there already: the log is left as it is, and only
            // the extras the file adds to its fill-ups are written.
            done.alreadyPresent = log->records.size();
            if (extras && log->extrasFilled > 0) {
                ExtrasFillCounts counts;
                ok = FillPresentExtras(log->path, log->records, *extras, &counts, &outcome.status);
                done.extrasFilled = counts.added;
            }
        } else {
            BulkInsertResult result;
            ok = InsertRecords(log->path, log->records, true, &result, &outcome.status, extras);
            done.added = result.added;
            done.alreadyPresent = result.alreadyPresent;
            done.extrasFilled = result.extras.added;
        }
        if (!ok) {
            outcome.failedPath = log->path;
            for (const auto& [path, withExtras] : made) {
                ::unlink(path.c_str());
                if (!withExtras) continue;
                // And the ".next" rows, should the extras file not have taken their place.
                const std::string extrasPath = ExtrasPathOf(path);
                ::unlink(extrasPath.c_str());
                ::unlink((extrasPath + std::string(kExtrasNextSuffix)).c_str());
            }
            outcome.logs.clear();
            return outcome;
        }
        outcome.logs.push_back(done);
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace fillora
