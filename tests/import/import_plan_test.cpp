// SPDX-License-Identifier: GPL-3.0-or-later
// The plan: units settled or refused, date order, vehicles and tanks chosen,
// where the logs go, and carrying it out all or nothing.
#include "import/import_plan.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "fileio/file_io.h"
#include "import/import_fixture.h"
#include "logdata/log_store.h"
#include "logdata/log_test_files.h"
#include "logdata/rewrite_hook.h"
#include "support/in_child.h"

namespace fillora {
namespace {

using test::Fixture;
using test::InChild;
using test::ReadBytes;
using test::TempDir;
namespace fs = std::filesystem;

// Drives PlanImport from export text to a plan, and CarryOutImport from that plan to log files on
// disk. A test gets a fresh temporary folder, builds a request on it and looks at the plan's
// errors, problems and logs. Most tests stop there, because planning alone settles units, order,
// vehicles, tanks and paths. The last ones carry the plan out against a file made in between, a
// size limit or a kill, then compare the folder with what it held before. A plan must be made
// before it is carried out, and the folder may change between the two.
class ImportPlanTest : public ::testing::Test {
protected:
    // Leaves units, tank, vehicle and target log unset, so a plan made from it shows what the file
    // settles by itself. A test then sets just the choice it is about.
    ImportRequest Request(const std::string& baseName = "export") const {
        ImportRequest request;
        request.folder = dir.path().string();
        request.read.baseName = baseName;
        return request;
    }
    // Looks for the fault among whatever other errors the plan has, so a test using it does not
    // claim that the fault is the only one.
    static bool Has(const ImportPlan& plan, ImportFault fault) {
        for (const auto& e : plan.errors)
            if (e.fault == fault) return true;
        return false;
    }
    // Gives the values of the first error with this fault. When there is none it returns a marker
    // text instead of an empty list, so a comparison fails with a readable message and cannot be
    // mistaken for an error without values.
    static std::vector<std::string> ValuesOf(const ImportPlan& plan, ImportFault fault) {
        for (const auto& e : plan.errors)
            if (e.fault == fault) return e.values;
        return {"(no such error)"};
    }

    TempDir dir;
};

// Keeps the plan's order, so comparing the result with a list checks which records were taken and
// how they were sorted in one go.
std::vector<double> Odometers(const PlannedLog& log) {
    std::vector<double> out;
    for (const auto& r : log.records) out.push_back(r.odometer);
    return out;
}

// Goes through the ways a unit is settled: by the user's choice, by the format's own rule, or not
// at all, which refuses the plan. An open distance and an open volume are separate errors,
// reported together.
TEST_F(ImportPlanTest, unitsTheFileLeavesOpenAreRefusedUntilTheUserSaysThem) {
    ImportRequest request = Request();
    ImportPlan plan = PlanImport(Fixture("lubelogger.csv"), request);
    EXPECT_FALSE(plan.ok());
    EXPECT_TRUE(Has(plan, ImportFault::DistanceUnitOpen));
    EXPECT_TRUE(Has(plan, ImportFault::VolumeUnitOpen));

    // Units are small codes: distance 0 is kilometres and 1 miles; volume 0 is litres, 1 US
    // gallons and 2 UK gallons. Miles with litres is a mix that no single country setting would
    // give, so it shows that the two choices are independent.
    request.distanceUnit = 1;
    request.volumeUnit = 0;
    plan = PlanImport(Fixture("lubelogger.csv"), request);
    // The text after << is evaluated only when the assertion fails, so errors.front() is not
    // called on the empty list of a good plan.
    ASSERT_TRUE(plan.ok()) << plan.errors.front();
    for (const auto& r : plan.logs[0].records) {
        EXPECT_EQ(r.distanceUnit, 1);
        EXPECT_EQ(r.volumeUnit, 0);
    }

    // Fuelly's gallons are US gallons, unless the user says UK; what the file
    // says is overridden too.
    plan = PlanImport(Fixture("fuelly.csv"), Request());
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan.logs[0].records[0].volumeUnit, 1);
    request = Request();
    request.volumeUnit = 2;
    plan = PlanImport(Fixture("fuelly.csv"), request);
    EXPECT_EQ(plan.logs[0].records[0].volumeUnit, 2);

    // aCar's "gal" without the vehicle's kind of gallon: US or UK must be said.
    std::string acar = Fixture("acar.csv");
    // 17 is the length of IMPERIAL_GALLON with its two quotes. An empty quoted field goes in its
    // place, so the row keeps its number of columns and only the kind of gallon is lost.
    acar.replace(acar.find("\"IMPERIAL_GALLON\""), 17, "\"\"");
    plan = PlanImport(acar, Request());
    EXPECT_TRUE(Has(plan, ImportFault::GallonsOpen));
}

// Each log's units with their reason: the file, the format's rule, the user
// over either, or nothing; per vehicle and per tank.
TEST_F(ImportPlanTest, eachRecordKeepsItsOwnRowsExtrasInOrderOrNot) {
    // Rows as "odometer:note" (no note: no extras); the plan's records in
    // date order with the note each must carry. A file in the log's order with
    // extras on every row hands its list over whole; the others are matched.
    const struct {
        std::vector<std::string> rows;
        std::vector<std::string> notes;  // per record, oldest first
    } cases[] = {
        {{"100:a", "200:b", "300:c"}, {"a", "b", "c"}},
        {{"100:a", "200:", "300:c"}, {"a", "", "c"}},
        {{"300:c", "200:b", "100:a"}, {"a", "b", "c"}},
        {{"100:a", "100:a", "300:c"}, {"a", "c"}},       // the repeated row is taken out
        {{"100:a", "200:b", "150:x"}, {"a", "x", "b"}},  // 150 is of the first day
    };
    // Each case is turned into a file of its own, planned, and compared record by record with the
    // notes expected.
    for (const auto& c : cases) {
        std::string file =
            "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n";
        for (const std::string& row : c.rows) {
            const auto colon = row.find(':');
            const std::string odometer = row.substr(0, colon);
            // The day of January comes from the odometer by whole division: 100 gives 100 / 100 +
            // 1 = 2, so 1/2/2020, and 300 gives 1/4/2020. 150 also gives 2, which puts it on the
            // same day as 100 and before 200 although its row stands last.
            file += "1/" + std::to_string(std::stoi(odometer) / 100 + 1) + "/2020," + odometer +
                    ",30,,,True,False," + row.substr(colon + 1) + ",\n";
        }
        ImportRequest request = Request();
        request.distanceUnit = 0;
        request.volumeUnit = 0;
        // Dates such as 1/2/2020 read just as well day first, so the pattern is given instead of
        // being left to the dates to settle.
        request.read.dateFormat = "M/d/yyyy";
        // The planner empties the string it is given, while the text is still needed for the
        // failure messages and for the second plan below.
        std::string bytes = file;
        const ImportPlan plan = PlanImportTakingBytes(std::move(bytes), request);
        ASSERT_TRUE(plan.ok()) << file;
        ASSERT_EQ(plan.logs.size(), 1u);
        const PlannedLog& log = plan.logs[0];
        ASSERT_EQ(log.records.size(), c.notes.size()) << file;
        // Extras run parallel to the records, one entry for each, even where a row has no note.
        // Otherwise index i would pair a record with another row's note.
        ASSERT_EQ(log.extras.size(), log.records.size()) << file;
        for (std::size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_EQ(log.extras[i].note, c.notes[i]) << file << i;
        // Planning from bytes the caller keeps must give a list of the same length as planning
        // from bytes handed over.
        EXPECT_EQ(PlanImport(file, request).logs[0].extras.size(), log.extras.size());
    }
}

// Planning by taking the input over, as a string or as a mapped file, must differ from planning a
// borrowed text only in when the input is released. The plan of the borrowed text is the reference
// for both.
TEST_F(ImportPlanTest, aPlanThatTakesTheBytesOverIsThePlanOfTheBytes) {
    // Newest first: the records are turned round and each keeps its own extras.
    ImportRequest request = Request();
    request.distanceUnit = 0;
    request.volumeUnit = 0;
    const std::string text = Fixture("lubelogger.csv");
    const ImportPlan plan = PlanImport(text, request);
    std::string bytes = text;
    const ImportPlan taken = PlanImportTakingBytes(std::move(bytes), request);
    // Reading the string after the move is deliberate: it has to be empty, which shows that the
    // planner really took the contents and did not work beside a second copy.
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(plan.ok());
    ASSERT_TRUE(taken.ok());
    ASSERT_EQ(taken.logs.size(), 1u);
    const PlannedLog& a = plan.logs[0];
    const PlannedLog& b = taken.logs[0];
    EXPECT_EQ(b.records, a.records);
    EXPECT_EQ(b.lines, a.lines);
    ASSERT_EQ(b.extras.size(), b.records.size());
    for (std::size_t i = 0; i < b.records.size(); ++i) EXPECT_EQ(b.extras[i], a.extras[i]) << i;
    // The newest row stands first in the file, so after sorting by date its extras must be at the
    // last index, and those of the row below it one before.
    EXPECT_EQ(b.extras[b.records.size() - 1].total, "66.10") << "the newest row comes last";
    EXPECT_EQ(b.extras[b.records.size() - 2].note, "after the ferry");

    // Stopped while reading, it lets the bytes go all the same.
    ImportProgress progress;
    // The stop is asked for before the run starts, so the planner finds it at its first check. The
    // same object serves again for the stopped round with the mapped file.
    progress.Stop();
    request.read.progress = &progress;
    // The string was emptied by the earlier call and has to be filled again, or the check for
    // emptiness would prove nothing.
    bytes = text;
    EXPECT_TRUE(PlanImportTakingBytes(std::move(bytes), request).stopped);
    EXPECT_TRUE(bytes.empty());

    // The file's mapped bytes: the same plan, and the file is let go (open to
    // write again) once read, before the planning, also when stopped.
    const std::string path = dir.file("lubelogger.csv");
    test::WriteBytes(path, {text.begin(), text.end()});
    // Tells whether another opener could write the file now. Against a read lease a plain open for
    // writing would wait for the lease to go; O_NONBLOCK makes it fail at once, so the test cannot
    // hang.
    const auto writable = [&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    };
    // The first round runs to the end under a watcher, the second is stopped from the outset. The
    // file is mapped anew each time because the planner uses the mapping up.
    for (const bool stop : {false, true}) {
        fileio::MappedFile mapped;
        if (!fileio::MapRegularFile(path, kLargestImportSource, mapped))
            GTEST_SKIP() << "no read leases on this file system";
        EXPECT_FALSE(writable()) << "nobody writes the file while it is read";
        ImportProgress watched;
        // Stays empty until the first report of the planning stage, so a stage that never reported
        // can be told from a file that was still held.
        std::optional<bool> writableWhilePlanning;
        // Called from inside the planner, which is the only moment to see that the file is let go
        // before planning and not merely by the time the call returns. Later planning reports
        // leave the first answer alone.
        watched.observer = [&](const ImportProgress&, ImportStage stage, std::size_t, std::size_t) {
            if (stage == ImportStage::Planning && !writableWhilePlanning)
                writableWhilePlanning = writable();
        };
        request.read.progress = stop ? &progress : &watched;
        const ImportPlan fromMap = PlanImportTakingBytes(std::move(mapped), request);
        EXPECT_FALSE(mapped.valid());
        EXPECT_TRUE(writable());
        if (stop) {
            EXPECT_TRUE(fromMap.stopped);
            continue;
        }
        // Compared with a filled optional, so the check fails both when the file was still held
        // and when planning was never reported.
        EXPECT_EQ(writableWhilePlanning, std::optional<bool>(true));
        ASSERT_TRUE(fromMap.ok());
        ASSERT_EQ(fromMap.logs.size(), 1u);
        EXPECT_EQ(fromMap.logs[0].records, a.records);
        EXPECT_EQ(fromMap.logs[0].lines, a.lines);
        ASSERT_EQ(fromMap.logs[0].extras.size(), a.extras.size());
        for (std::size_t i = 0; i < a.extras.size(); ++i)
            EXPECT_EQ(fromMap.logs[0].extras[i], a.extras[i]) << i;
    }
}

// Checks two things for each unit: the one the plan uses with its source, and the one the file
// itself gives with its source. The second must survive a choice by the user, so that what was
// overridden can still be told.
TEST_F(ImportPlanTest, eachLogSaysItsUnitsAndWhereTheyComeFrom) {
    using S = UnitSource;
    using U = std::optional<std::uint8_t>;
    // The column headings say km and litres, but the vehicle section has the codes 1 for distance
    // and 1 for the second tank's fuel. The cases below expect miles, and US gallons for tank 2,
    // so the section decides over the headings.
    const std::string twoTanks =
        "\"## Vehicle\"\n\"Name\",\"DistUnit\",\"FuelUnit\",\"TankCount\",\"Tank1Type\","
        "\"Tank2Type\",\"FuelUnitTank2\"\n\"Bi-fuel\",\"1\",\"0\",\"2\",\"100\",\"200\",\"1\"\n"
        "\"## Log\"\n\"Data\",\"Odo (km)\",\"Fuel (litres)\",\"Full\",\"Missed\",\"TankNumber\"\n"
        "\"2024-06-21\",\"45210\",\"38.2\",\"1\",\"0\",\"1\"\n"
        "\"2024-06-20\",\"45100\",\"20\",\"1\",\"0\",\"2\"\n";
    // Distance changes from row to row while volume is litres in both, so one log has a distance
    // without a single unit and a volume with one.
    const std::string perRow =
        "date,odometer,fuel,du,vu\n2024-06-01,1,1,km,L\n2024-06-02,2,1,mi,L\n";
    // A PlannedUnit is filled in the order unit, source, the file's unit, the file's source. So
    // {2, S::Chosen, 1, S::Format} means UK gallons by choice over US gallons by the format's
    // rule. An empty chosen unit leaves the matter to the file, and tank 0 picks none.
    struct Case {
        std::string bytes;
        std::string columns;
        int tank;
        U chosenDistance, chosenVolume;
        PlannedUnit distance, volume;  // of the first log
    };
    const Case cases[] = {
        // Fuelly: miles from its trip column's name, "gallons" US by its rule.
        {Fixture("fuelly.csv"),
         "",
         0,
         {},
         {},
         {1, S::File, 1, S::File},
         {1, S::Format, 1, S::Format}},
        // A UK user says UK gallons: chosen, and the rule's unit still known.
        {Fixture("fuelly.csv"),
         "",
         0,
         {},
         2,
         {1, S::File, 1, S::File},
         {2, S::Chosen, 1, S::Format}},
        {Fixture("fuelly_app.csv"),
         "",
         0,
         {},
         {},
         {1, S::Format, 1, S::Format},
         {1, S::Format, 1, S::Format}},
        {Fixture("gasbuddy.csv"),
         "",
         0,
         {},
         {},
         {1, S::File, 1, S::File},
         {1, S::Format, 1, S::Format}},
        {Fixture("fuelio.csv"), "", 0, 1, {}, {1, S::Chosen, 0, S::File}, {0, S::File, 0, S::File}},
        // Nothing in the file: open until chosen.
        {Fixture("lubelogger.csv"),
         "",
         0,
         {},
         {},
         {{}, S::Open, {}, S::Open},
         {{}, S::Open, {}, S::Open}},
        {Fixture("lubelogger.csv"),
         "",
         0,
         0,
         2,
         {0, S::Chosen, {}, S::Open},
         {2, S::Chosen, {}, S::Open}},
        // Rows in different units: from the file, row by row (no one unit).
        {perRow,
         "date=date,odometer=odometer,fuel=fuel,distance_unit=du,volume_unit=vu",
         0,
         {},
         {},
         {{}, S::File, {}, S::File},
         {0, S::File, 0, S::File}},
        // Each tank its own unit.
        {twoTanks, "", 1, {}, {}, {1, S::File, 1, S::File}, {0, S::File, 0, S::File}},
        {twoTanks, "", 2, {}, {}, {1, S::File, 1, S::File}, {1, S::File, 1, S::File}},
    };
    // Turns a unit into text so that one comparison covers its four parts and a failure prints
    // them. A missing unit is shown as -1, which is no unit's code and so cannot be confused with
    // kilometres or litres, both 0.
    const auto shown = [](const PlannedUnit& u) {
        return std::to_string(u.unit ? *u.unit : -1) + "/" +
               std::to_string(static_cast<int>(u.source)) + " file " +
               std::to_string(u.fileUnit ? *u.fileUnit : -1) + "/" +
               std::to_string(static_cast<int>(u.fileSource));
    };
    for (const Case& c : cases) {
        ImportRequest request = Request();
        request.read.columns = c.columns;
        request.tank = c.tank;
        request.distanceUnit = c.chosenDistance;
        request.volumeUnit = c.chosenVolume;
        const ImportPlan plan = PlanImport(c.bytes, request);
        // Asks for a log and not for ok(): a file whose units are still open is refused, yet its
        // log has to be listed so that the open units can be shown.
        ASSERT_FALSE(plan.logs.empty()) << c.bytes.substr(0, 40);
        const PlannedLog& log = plan.logs[0];
        EXPECT_EQ(shown(log.distance), shown(c.distance)) << c.bytes.substr(0, 40);
        EXPECT_EQ(shown(log.volume), shown(c.volume)) << c.bytes.substr(0, 40);
        // What the plan says is what the records carry.
        for (const auto& r : log.records) {
            // Skipped when there is no single unit, as for the file that mixes km and mi, where
            // records differ from each other.
            if (log.distance.unit) {
                EXPECT_EQ(r.distanceUnit, *log.distance.unit);
            }
            if (log.volume.unit) {
                EXPECT_EQ(r.volumeUnit, *log.volume.unit);
            }
        }
    }
}

// Checks the sort by date, the order within one day, and the warnings for an odometer that falls
// from one record to the next. A fall does not refuse the plan.
TEST_F(ImportPlanTest, recordsGoInDateOrderAndOdometersGoingDownAreWarnedAbout) {
    // Newest first in the file; two fill-ups on one day keep the order they were made in.
    const std::string bytes =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n"
        "6/21/2024,45210,38.2,,,True,False,,\n"
        "6/9/2024,44900,12,,,True,False,,\n"
        "6/9/2024,44850,5,,,False,False,,\n"
        "5/30/2024,44950,40.1,,,True,False,,\n";
    ImportRequest request = Request();
    request.distanceUnit = 0;
    request.volumeUnit = 0;
    const ImportPlan plan = PlanImport(bytes, request);
    ASSERT_TRUE(plan.ok());
    // The file runs newest first, so the two rows of 6/9 are turned round as well: 44850 stands
    // below 44900 and was therefore made earlier.
    EXPECT_EQ(Odometers(plan.logs[0]), (std::vector<double>{44950, 44850, 44900, 45210}));
    EXPECT_EQ(plan.logs[0].lines, (std::vector<std::size_t>{5, 4, 3, 2}));
    // Only the step from the record just before counts. 44950 to 44850 falls; 44900 is still below
    // 44950 but rises from 44850, so it gives no second warning.
    ASSERT_EQ(plan.logs[0].drops.size(), 1u);
    EXPECT_EQ(plan.logs[0].drops[0].line, 4u);
    EXPECT_EQ(plan.logs[0].drops[0].from, 44950);
    EXPECT_EQ(plan.logs[0].drops[0].to, 44850);
    // The first by odometer: a new log keeps it before every other record.
    EXPECT_FALSE(plan.logs[0].drops[0].after);

    // Where a record that goes down is kept: after the greatest odometer below it.
    const std::string drop =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n"
        "5/1/2024,1000,10,,,True,False,,\n"
        "5/10/2024,2000,10,,,True,False,,\n"
        "5/20/2024,1500,10,,,True,False,,\n";
    const ImportPlan dropped = PlanImport(drop, request);
    ASSERT_TRUE(dropped.ok());
    ASSERT_EQ(dropped.logs[0].drops.size(), 1u);
    // 1500 comes after 2000 by date, but the greatest odometer below it is 1000, so the date given
    // is that record's, the first of May.
    EXPECT_EQ(dropped.logs[0].drops[0].after, (CalendarDate{2024, 5, 1}));
}

// Covers how a file with several vehicles is split into logs and how each log's path is made from
// the vehicle's name, then what happens when a log stands at that path already.
TEST_F(ImportPlanTest, vehiclesAreChosenByNameAndEachGetsANewLogOfItsName) {
    ImportPlan plan = PlanImport(Fixture("fuelly.csv"), Request());
    ASSERT_TRUE(plan.ok());
    ASSERT_EQ(plan.logs.size(), 2u);
    EXPECT_EQ(plan.logs[1].path, dir.file("Red van.flra"));
    EXPECT_TRUE(plan.logs[1].isNew);

    ImportRequest request = Request();
    request.vehicle = "Red van";
    plan = PlanImport(Fixture("fuelly.csv"), request);
    ASSERT_EQ(plan.logs.size(), 1u);
    EXPECT_EQ(plan.logs[0].vehicle, "Red van");

    request.vehicle = "Green bus";
    // The error's values begin with the name asked for, followed by the names the file does have,
    // so that the user can be offered them.
    EXPECT_EQ(ValuesOf(PlanImport(Fixture("fuelly.csv"), request), ImportFault::NoSuchVehicle),
              (std::vector<std::string>{"Green bus", "Blue hatch", "Red van"}));
    request = Request();
    // Two vehicles cannot both go into one named log, so giving a target without a vehicle is
    // refused.
    request.into = dir.file("Car.flra");
    EXPECT_TRUE(Has(PlanImport(Fixture("fuelly.csv"), request), ImportFault::IntoNeedsVehicle));

    // A name that cannot name a file, and a log that is there already.
    std::string slash = Fixture("fuelly.csv");
    // 9 is the length of Red van with its two quotes.
    slash.replace(slash.find("\"Red van\""), 9, "\"AC/DC van\"");
    // A name holding a '/' still gets a log of its own, in the folder.
    plan = PlanImport(slash, Request());
    ASSERT_TRUE(plan.ok()) << plan.errors.front();
    EXPECT_EQ(plan.logs[1].vehicle, "AC/DC van");
    // Only the file name has the '/' replaced by '_'; the vehicle in the plan keeps its name as
    // written.
    EXPECT_EQ(plan.logs[1].path, dir.file("AC_DC van.flra"));
    // A log of the vehicle's name that is there already is merged into, unless
    // only new logs are wanted.
    test::WriteBytes(dir.file("Blue hatch.flra"), {});
    plan = PlanImport(Fixture("fuelly.csv"), Request());
    ASSERT_TRUE(plan.ok()) << plan.errors.front();
    EXPECT_FALSE(plan.logs[0].isNew);
    EXPECT_TRUE(plan.logs[0].merged);
    EXPECT_TRUE(plan.logs[1].isNew);
    request = Request();
    request.newOnly = true;
    plan = PlanImport(Fixture("fuelly.csv"), request);
    // The value is the full path of the log in the way, not the vehicle's name.
    EXPECT_EQ(ValuesOf(plan, ImportFault::LogExists),
              std::vector<std::string>{dir.file("Blue hatch.flra")});
}

// With two tanks of different kinds a log can hold just one of them, so without a choice the plan
// is refused, and with one only that tank's rows are planned.
TEST_F(ImportPlanTest, aTwoTankVehicleImportsOneTankAtATime) {
    const std::string bytes =
        "\"## Vehicle\"\n\"Name\",\"DistUnit\",\"FuelUnit\",\"TankCount\",\"Tank1Type\","
        "\"Tank2Type\",\"FuelUnitTank2\"\n\"Bi-fuel\",\"0\",\"0\",\"2\",\"100\",\"200\",\"0\"\n"
        "\"## Log\"\n\"Data\",\"Odo (km)\",\"Fuel (litres)\",\"Full\",\"Missed\",\"TankNumber\"\n"
        "\"2024-06-21\",\"45210\",\"38.2\",\"1\",\"0\",\"1\"\n"
        "\"2024-06-20\",\"45100\",\"20\",\"1\",\"0\",\"2\"\n";
    ImportRequest request = Request();
    EXPECT_TRUE(Has(PlanImport(bytes, request), ImportFault::TanksDiffer));
    request.tank = 2;
    ImportPlan plan = PlanImport(bytes, request);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(Odometers(plan.logs[0]), (std::vector<double>{45100}));

    // A row that names no tank is the first tank's, as on a one-tank car.
    std::string unknown = bytes;
    // Cuts the tank number from the first row that ends this way, the one of 45210. The 8
    // characters are the two quoted fields, the comma between them and the line break.
    unknown.replace(unknown.find("\"0\",\"1\"\n"), 8, "\"0\",\"\"\n");
    request.tank = 1;
    plan = PlanImport(unknown, request);
    ASSERT_TRUE(plan.ok()) << plan.errors.front();
    // The row without a number joins tank 1, and the row of tank 2 stays out.
    EXPECT_EQ(Odometers(plan.logs[0]), (std::vector<double>{45210}));
}

// Kilograms cannot be stored in a log. That has to be said once for the tank and not once for each
// of its rows, and it must not keep the other tank from being imported.
TEST_F(ImportPlanTest, aGasTankInKilogramsIsOneMessageAndNeverJudgesThePetrolTank) {
    // Tank 1 compressed gas in kg, tank 2 petrol in litres.
    const std::string bytes =
        "\"## Vehicle\"\n\"Name\",\"DistUnit\",\"FuelUnit\",\"TankCount\",\"Tank1Type\","
        "\"Tank2Type\",\"FuelUnitTank2\"\n\"Bi-fuel\",\"0\",\"4\",\"2\",\"300\",\"100\",\"0\"\n"
        "\"## Log\"\n\"Data\",\"Odo (km)\",\"Fuel (kg)\",\"Full\",\"Missed\",\"TankNumber\"\n"
        "\"2024-06-21\",\"45210\",\"12.5\",\"1\",\"0\",\"1\"\n"
        "\"2024-06-20\",\"45100\",\"11\",\"1\",\"0\",\"1\"\n"
        "\"2024-06-19\",\"45000\",\"20\",\"1\",\"0\",\"2\"\n";
    ImportRequest request = Request();
    ImportPlan plan = PlanImport(bytes, request);
    // Problems are kept per row, so an empty list shows that the two kg rows were not reported one
    // by one.
    EXPECT_TRUE(plan.problems.empty());
    EXPECT_TRUE(plan.tankOpen);
    ASSERT_EQ(plan.errors.size(), 1u);
    // The single error describes both tanks, with fill-ups, unit and whether the unit can be
    // stored, so that the user can choose with the facts at hand.
    ASSERT_EQ(plan.errors[0].tanks.size(), 2u);
    EXPECT_EQ(plan.errors[0].tanks[0].fillUps, 2u);
    EXPECT_EQ(plan.errors[0].tanks[0].unit, "kg");
    EXPECT_FALSE(plan.errors[0].tanks[0].storable);
    EXPECT_EQ(plan.errors[0].tanks[1].fillUps, 1u);
    EXPECT_EQ(plan.errors[0].tanks[1].unit, "L");

    request.tank = 1;
    plan = PlanImport(bytes, request);
    EXPECT_TRUE(plan.problems.empty());
    // Once the gas tank is chosen its unit is the obstacle. The values name the vehicle, the tank
    // and the unit.
    EXPECT_EQ(ValuesOf(plan, ImportFault::TankInUnstorableUnit),
              (std::vector<std::string>{"Bi-fuel", "1", "kg"}));

    request.tank = 2;
    plan = PlanImport(bytes, request);
    ASSERT_TRUE(plan.ok()) << plan.errors.front();
    EXPECT_TRUE(plan.problems.empty());
    EXPECT_EQ(Odometers(plan.logs[0]), (std::vector<double>{45000}));
}

TEST_F(ImportPlanTest, aBadRowStopsEverythingUnlessTheRestIsWanted) {
    const std::string bytes =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n"
        "6/21/2024,45210,38.2,,,True,False,,\n"
        "6/31/2024,44900,12,,,True,False,,\n";
    ImportRequest request = Request();
    // Units are given so that the unreadable row is the one reason left to refuse the plan.
    request.distanceUnit = 0;
    request.volumeUnit = 0;
    ImportPlan plan = PlanImport(bytes, request);
    EXPECT_EQ(ValuesOf(plan, ImportFault::RowsUnreadable), std::vector<std::string>{"1"});
    // Carrying out a refused plan must fail before anything is made, so the folder stays quite
    // empty.
    EXPECT_FALSE(CarryOutImport(plan).ok);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    request.skipBad = true;
    plan = PlanImport(bytes, request);
    ASSERT_TRUE(plan.ok());
    // Leaving the row out does not hide it: the plan is good, but the problem is still listed for
    // the user to see.
    EXPECT_EQ(plan.problems.size(), 1u);
    EXPECT_EQ(Odometers(plan.logs[0]), (std::vector<double>{45210}));
}

// The first vehicle's log can be written, the second's cannot. A run has to end with all its logs
// or none, so the first must be taken away again.
TEST_F(ImportPlanTest, aFailureOfALaterLogTakesTheNewLogsOfTheRunBack) {
    const ImportPlan plan = PlanImport(Fixture("fuelly.csv"), Request());
    ASSERT_TRUE(plan.ok());
    // Another program makes the second log's file between the plan and the writing.
    test::WriteBytes(dir.file("Red van.flra"), {7});
    const ImportOutcome outcome = CarryOutImport(plan);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failedPath, dir.file("Red van.flra"));
    // The plan took the path as free. Finding a file there later is an error and never a reason to
    // merge or overwrite, so the other program's byte must still be there.
    EXPECT_EQ(outcome.status.error, LogError::AlreadyExists);
    EXPECT_FALSE(fs::exists(dir.file("Blue hatch.flra")));
    EXPECT_EQ(ReadBytes(dir.file("Red van.flra")), std::vector<std::uint8_t>{7});
    // Nor its prices: nothing is left of it.
    ASSERT_TRUE(plan.logs[0].extras.AnyExtras());
    EXPECT_EQ(test::OtherFiles(dir.path(), "Red van.flra"), std::vector<std::string>{});
}

TEST_F(ImportPlanTest, aFullDiskLeavesNoNewLogAndTheExistingOneAsItWas) {
    // Room for the first vehicle's log (24 + 24 bytes) but not the second's (24 + 3 * 24).
    const std::string twoVehicles =
        "car_name,odometer,miles,gallons,fuelup_date,missed_fuelup,partial_fuelup\n"
        "Small,100,0,1,2024-01-01,0,0\n"
        "Large,100,0,1,2024-01-01,0,0\nLarge,200,100,1,2024-01-02,0,0\n"
        "Large,300,100,1,2024-01-03,0,0\n";
    const ImportPlan fresh = PlanImport(twoVehicles, Request());
    ASSERT_TRUE(fresh.ok());
    ASSERT_EQ(fresh.logs.size(), 2u);
    // Carries the plan out in a child process, because a lowered hard limit lasts for the life of
    // a process and would hit the tests after it. With SIGXFSZ ignored, a write past the limit
    // fails with an error instead of ending the child. It exits with 1 for a full disk, 2 for
    // another failure, 0 if everything was written and 100 if the limit could not be set.
    const auto limited = [](const ImportPlan& plan, rlim_t limit) {
        return InChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 100;
            const ImportOutcome outcome = CarryOutImport(plan);
            return outcome.ok ? 0 : outcome.status.error == LogError::DiskFull ? 1 : 2;
        });
    };
    // The limit holds for each file: 72 bytes let the first log pass with 24 + 24 = 48 and stop
    // the second, which needs 24 + 3 * 24 = 96.
    int status = limited(fresh, 72);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(test::OtherFiles(dir.path(), kLockFileName), std::vector<std::string>{})
        << "nothing but the folder's lock file";

    const std::string log = dir.file("Car.flra");
    const auto before = test::LogBytes({test::Fill(100), test::Fill(200)});
    test::WriteBytes(log, before);
    ImportRequest request = Request();
    request.into = log;
    request.vehicle = "Blue hatch";
    const ImportPlan into = PlanImport(Fixture("fuelly.csv"), request);
    ASSERT_TRUE(into.ok());
    // The log has 24 + 2 * 24 = 72 bytes, and two fill-ups more make it 120. A limit of 96 has
    // room for one of them, so the failure comes partway through the new records.
    status = limited(into, before.size() + 24);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadBytes(log), before);
    EXPECT_EQ(test::OtherFiles(dir.path(), "Car.flra"), std::vector<std::string>{});
}

// Set by the parent before the child is started, so the child begins with its own copy of the
// value.
detail::RewriteStep g_killAt;
void KillAtStep(detail::RewriteStep step) {
    // SIGKILL cannot be caught, so no destructor or clean-up runs after it. What is on disk at
    // that step is what a crash would leave.
    if (step == g_killAt) raise(SIGKILL);
}

// An existing log is written anew into a temporary file and then renamed over the old one. The
// child is killed at each of four steps to show that a reader finds the old log or the whole new
// one, never a part.
TEST_F(ImportPlanTest, aKilledImportLeavesTheLogAsItWasOrWithEveryFillUp) {
    const std::string log = dir.file("Car.flra");
    const auto before = test::LogBytes({test::Fill(100), test::Fill(200)});
    ImportRequest request = Request();
    request.into = log;
    request.vehicle = "Blue hatch";
    test::WriteBytes(log, before);
    const ImportPlan plan = PlanImport(Fixture("fuelly.csv"), request);
    ASSERT_TRUE(plan.ok());
    using detail::RewriteStep;
    for (const RewriteStep step : {RewriteStep::TempCreated, RewriteStep::TempWritten,
                                   RewriteStep::TempSynced, RewriteStep::Renamed}) {
        // Every round starts from the same bytes the plan was made against, whatever the round
        // before left.
        test::WriteBytes(log, before);
        g_killAt = step;
        const int status = InChild([&] {
            detail::SetRewriteHook(KillAtStep);
            CarryOutImport(plan);
            // Reached only if the step never came up. The child then exits normally and the check
            // for a signal fails.
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << static_cast<int>(step);
        // The count follows from the size, as records have a fixed length after the header: 72
        // bytes are (72 - 24) / 24 = 2 records, 120 bytes are 4.
        const std::size_t records = (ReadBytes(log).size() - kHeaderSize) / kRecordSize;
        // Relies on the steps being declared in the order they happen. The rename is the turning
        // point: before it the log has its 2 fill-ups, from it on all 4.
        EXPECT_EQ(records, step >= RewriteStep::Renamed ? 4u : 2u) << static_cast<int>(step);
        if (step < RewriteStep::Renamed) {
            EXPECT_EQ(ReadBytes(log), before);
        }
    }
}

}  // namespace
}  // namespace fillora
