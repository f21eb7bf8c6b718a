// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <tuple>

#include "import/csv_reader.h"
#include "logdata/log_store.h"
#include "logdata/new_log_file.h"
#include "viewmodel/log_view.h"

namespace fillora {
namespace {

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// The number with a point whatever the C library's numeric locale.
std::string NumberText(double value) {
    std::string text = FormatFixed(value, 6);
    // "45210.000000" reads better as "45210".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// The vehicles chosen by --vehicle, or all; an error when the name is unknown.
std::vector<const ImportedVehicle*> ChooseVehicles(const ImportedFile& file,
                                                   const ImportRequest& request,
                                                   std::vector<std::string>& errors) {
    std::vector<const ImportedVehicle*> chosen;
    if (request.vehicle.empty()) {
        for (const auto& v : file.vehicles) chosen.push_back(&v);
        return chosen;
    }
    const std::string_view wanted = TrimSpaces(request.vehicle);
    for (const auto& v : file.vehicles)
        if (v.name == wanted) chosen.push_back(&v);
    if (chosen.empty()) {
        std::vector<std::string> names;
        for (const auto& v : file.vehicles) names.push_back("'" + v.name + "'");
        errors.push_back("the file holds no vehicle named '" + request.vehicle + "'" +
                         (names.empty() ? std::string() : " (it holds " + Join(names) + ")"));
    }
    return chosen;
}

// The fill-ups of the chosen tank, and the units settled: the options over the
// file, the file over nothing. Reports what stays open.
std::vector<ImportedFillUp> SettleFillUps(const ImportedVehicle& vehicle,
                                          const ImportRequest& request, ImportPlan& plan) {
    std::vector<std::string>& errors = plan.errors;
    bool tank1 = false, tank2 = false;
    for (const auto& f : vehicle.fillUps) {
        tank1 = tank1 || f.tank != 2;
        tank2 = tank2 || f.tank == 2;
    }
    if (request.tank == 0 && vehicle.tanksDiffer && tank1 && tank2) {
        errors.push_back("'" + vehicle.name +
                         "' has two tanks with their own fuel and economy: give --tank 1 or "
                         "--tank 2 to import one of them");
        plan.tankOpen = true;
        return {};
    }
    std::vector<ImportedFillUp> out;
    out.reserve(vehicle.fillUps.size());
    bool distanceUnknown = false, volumeUnknown = false, gallonsUnsaid = false;
    for (ImportedFillUp f : vehicle.fillUps) {
        if (request.tank != 0 && (f.tank == 2 ? 2 : 1) != request.tank) continue;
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
        out.push_back(f);
    }
    if (request.tank != 0 && out.empty() && !vehicle.fillUps.empty())
        errors.push_back("'" + vehicle.name + "' has no fill-ups of tank " +
                         std::to_string(request.tank));
    plan.distanceUnitOpen = plan.distanceUnitOpen || distanceUnknown;
    plan.volumeUnitOpen = plan.volumeUnitOpen || volumeUnknown;
    plan.gallonsOpen = plan.gallonsOpen || gallonsUnsaid;
    if (distanceUnknown)
        errors.push_back(
            "the file does not say whether its distances are kilometres or miles: "
            "give --km or --miles");
    if (volumeUnknown)
        errors.push_back(
            "the file does not say in which unit its fuel is: give --litres, "
            "--us-gallons or --uk-gallons");
    if (gallonsUnsaid)
        errors.push_back(
            "the file gives gallons without saying US or UK gallons: give "
            "--us-gallons or --uk-gallons");
    return out;
}

bool DateBefore(const FillUpRecord& a, const FillUpRecord& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// Date order, file order within a day. A file written newest first is turned
// round first, so the fill-ups of one day keep the order they were made in.
void PutInDateOrder(std::vector<ImportedFillUp>& fillUps) {
    if (fillUps.size() > 1 && DateBefore(fillUps.back().record, fillUps.front().record))
        std::reverse(fillUps.begin(), fillUps.end());
    std::stable_sort(fillUps.begin(), fillUps.end(),
                     [](const ImportedFillUp& a, const ImportedFillUp& b) {
                         return DateBefore(a.record, b.record);
                     });
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool ReadImportSource(const std::string& path, std::string& bytes, std::string& why) {
    constexpr std::size_t kLargest = std::size_t{1} << 30;
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? "no such file" : std::strerror(errno);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "a folder, not a file";
        return false;
    }
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kLargest) {
        why = "too large for an export of fill-ups";
        return false;
    }
    // A pipe (process substitution) is read as it comes.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (got == 0) return true;
        if (bytes.size() + static_cast<std::size_t>(got) > kLargest) {
            why = "too large for an export of fill-ups";
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string ImportBaseName(std::string_view path) {
    const auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

ImportPlan PlanImport(std::string_view bytes, const ImportRequest& request) {
    ImportPlan plan;
    ImportReadOptions read = request.read;
    if (read.baseName.empty()) read.baseName = "Imported";
    const ImportedFile file = ReadImportFile(bytes, request.format, read);
    plan.format = file.format;
    plan.problems = file.problems;
    plan.errors = file.errors;
    plan.dateFormatChoices = file.ambiguousDates;
    plan.startOdometerOpen = file.startOdometerOpen;
    plan.firstTripDate = file.firstTripDate;
    for (const auto& v : file.vehicles) plan.vehicles.push_back(v.name);
    if (!plan.errors.empty()) return plan;

    if (!request.into.empty() && request.vehicle.empty() && file.vehicles.size() > 1) {
        std::vector<std::string> names;
        for (const auto& v : file.vehicles) names.push_back("'" + v.name + "'");
        plan.errors.push_back("the file holds several vehicles (" + Join(names) +
                              "): --into needs --vehicle to say which one");
        return plan;
    }
    const std::vector<const ImportedVehicle*> vehicles = ChooseVehicles(file, request, plan.errors);
    std::string folder = request.folder.empty() ? "." : request.folder;
    if (folder.back() != kPathSeparator) folder += kPathSeparator;

    std::size_t total = 0;
    for (const ImportedVehicle* vehicle : vehicles) {
        std::vector<ImportedFillUp> fillUps = SettleFillUps(*vehicle, request, plan);
        if (!file.inLogOrder) PutInDateOrder(fillUps);
        PlannedLog log;
        log.vehicle = vehicle->name;
        log.leftOut = vehicle->leftOut;
        log.records.reserve(fillUps.size());
        log.lines.reserve(fillUps.size());
        for (std::size_t i = 0; i < fillUps.size(); ++i) {
            const FillUpRecord& r = fillUps[i].record;
            if (i > 0 && r.odometer < fillUps[i - 1].record.odometer)
                log.warnings.push_back(
                    "line " + std::to_string(fillUps[i].line) + ": the odometer goes down from " +
                    NumberText(fillUps[i - 1].record.odometer) + " to " + NumberText(r.odometer));
            log.records.push_back(r);
            log.lines.push_back(fillUps[i].line);
        }
        total += log.records.size();

        if (!request.into.empty()) {
            log.path = request.into;
            log.isNew = false;
            struct stat st {};
            if (::stat(log.path.c_str(), &st) != 0) {
                plan.errors.push_back(log.path + ": " +
                                      (errno == ENOENT
                                           ? std::string("no such file")
                                           : DescribeLogStatus({LogError::ReadFailed, errno})));
            } else if (!S_ISREG(st.st_mode)) {
                plan.errors.push_back(log.path + ": not a regular file");
            } else if (!HasLogExtension(log.path)) {
                plan.errors.push_back(log.path + ": not a .flra log");
            } else {
                std::vector<bool> present;
                LogStatus status;
                if (!FindPresentRecords(log.path, log.records, present, &status))
                    plan.errors.push_back(log.path + ": " + DescribeLogStatus(status));
                log.alreadyPresent =
                    static_cast<std::size_t>(std::count(present.begin(), present.end(), true));
            }
        } else {
            const NewLogPath made = MakeNewLogPath(folder, vehicle->name);
            if (made.error == EINVAL) {
                plan.errors.push_back("the vehicle name '" + vehicle->name +
                                      "' cannot name a log (it holds a '/' or a NUL): import it "
                                      "with --vehicle and --into LOG");
            } else if (made.error != 0) {
                plan.errors.push_back("the log for '" + vehicle->name + "' would have a path " +
                                      "longer than 259 characters: give a shorter --folder");
            } else if (Exists(made.path)) {
                plan.errors.push_back(made.path + " already exists: give --into " + made.path +
                                      " to add the fill-ups to it");
            }
            log.path = made.path;
        }
        plan.logs.push_back(std::move(log));
    }
    if (!plan.problems.empty() && !request.skipBad)
        plan.errors.push_back(std::to_string(plan.problems.size()) +
                              (plan.problems.size() == 1 ? " row" : " rows") +
                              " cannot be read: nothing is imported (give --skip-bad to import "
                              "the rest)");
    if (plan.errors.empty() && total == 0) plan.errors.push_back("the file holds no fill-ups");
    // Several vehicles may share a reason (units the file does not say): once is enough.
    std::vector<std::string> unique;
    for (auto& e : plan.errors)
        if (std::find(unique.begin(), unique.end(), e) == unique.end()) unique.push_back(e);
    plan.errors = std::move(unique);
    return plan;
}

ImportOutcome CarryOutImport(const ImportPlan& plan) {
    ImportOutcome outcome;
    if (!plan.ok()) return outcome;
    std::vector<std::string> made;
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
        if (log->isNew) {
            ok = CreateLogWithRecords(log->path, log->records, &outcome.status);
            if (ok) made.push_back(log->path);
            done.added = log->records.size();
        } else if (log->alreadyPresent == log->records.size()) {
            // Everything is there already: the log is left as it is.
            done.alreadyPresent = log->records.size();
        } else {
            BulkInsertResult result;
            ok = InsertRecords(log->path, log->records, true, &result, &outcome.status);
            done.added = result.added;
            done.alreadyPresent = result.alreadyPresent;
        }
        if (!ok) {
            outcome.failedPath = log->path;
            for (const auto& path : made) ::unlink(path.c_str());
            outcome.logs.clear();
            return outcome;
        }
        outcome.logs.push_back(done);
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace fillora
