// SPDX-License-Identifier: GPL-3.0-or-later
// The exports of Spritmonitor, GasBuddy, Kraftstoff, Fuel Log, My Cars,
// Motostat and Road Trip read into fill-ups, Windows-1252 text, and the generic
// mapping's vehicle, per-row units, header units and value lists.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "import/import_file.h"
#include "import/import_fixture.h"
#include "import/import_plan.h"
#include "import/text_encoding.h"
#include "logdata/extras_store.h"
#include "platform/utf16.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

using test::Describe;
using test::Fixture;

// The time zone of this process for one test: exports that write UTC instants
// give the local date.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

constexpr const char* kChicago = "CST6CDT,M3.2.0,M11.1.0";
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

ImportedFile Read(const std::string& bytes, ImportReadOptions options = {},
                  ImportFormat format = ImportFormat::Auto) {
    if (options.baseName.empty()) options.baseName = "export";
    return ReadImportFile(bytes, format, options);
}

// The extras a fill-up of the vehicle brings, as "total|unit price|currency|fuel|station|note".
std::string ExtrasOf(const ImportedVehicle& v, std::size_t fillUp) {
    const auto found = v.extrasByLine.find(v.fillUps.at(fillUp).line);
    if (found == v.extrasByLine.end()) return "";
    const FillUpExtras& e = found->second;
    return e.total + "|" + e.unitPrice + "|" + e.currency + "|" + e.fuel + "|" + e.station + "|" +
           e.note;
}

ImportError Error(ImportFault fault, std::vector<std::string> values) {
    ImportError e;
    e.fault = fault;
    e.values = std::move(values);
    return e;
}

ImportReadOptions Mapping(std::string columns) {
    ImportReadOptions options;
    options.columns = std::move(columns);
    return options;
}

TEST(ImportMoreApps, aNoteIsKeptOnOneLineTrimmedWhateverItsLength) {
    const std::string huge(2 * 1024 * 1024 + 3, 'n');
    const struct {
        std::string cell, kept;
    } cases[] = {
        {"after the ferry", "after the ferry"},
        {"  spaced  ", "spaced"},
        {"\"two\nlines\"", "two lines"},
        {"\"a\tb\x01"
         "c\x7f\"",
         "a b c"},
        {"\" \r\nedge\x02\"", "edge"},
        {"\"say \"\"hi\"\", ok\"", "say \"hi\", ok"},
        {huge, huge},
        {"\"" + huge + "\n\"", huge},
    };
    for (const bool priced : {true, false}) {
        std::string file =
            "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n";
        for (std::size_t i = 0; i < std::size(cases); ++i)
            file += "1/" + std::to_string(i + 2) + "/2020," + std::to_string(100 * (i + 1)) +
                    ",30," + (priced ? "$40.50" : "") + ",,True,False," + cases[i].cell + ",\n";
        // And a row with neither a cost nor a note brings no extras.
        file += "1/20/2020,5000,30,,,True,False,,\n";
        ImportReadOptions options;
        options.dateFormat = "M/d/yyyy";
        const ImportedFile read = Read(file, options, ImportFormat::LubeLogger);
        ASSERT_TRUE(read.errors.empty());
        ASSERT_EQ(read.vehicles.size(), 1u);
        const ImportedVehicle& v = read.vehicles[0];
        ASSERT_EQ(v.fillUps.size(), std::size(cases) + 1);
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(ExtrasOf(v, i), std::string(priced ? "40.50|||||" : "|||||") + cases[i].kept)
                << i << (priced ? " priced" : "");
        EXPECT_EQ(ExtrasOf(v, std::size(cases)), "");
    }
}

TEST(ImportMoreApps, detectionKnowsEachAppsFirstLines) {
    struct Case {
        std::string bytes;
        ImportFormat format;
    };
    const Case cases[] = {
        {Fixture("spritmonitor.csv"), ImportFormat::Spritmonitor},
        {"Datum;Kilometerstand;Strecke;Menge;Gesamtpreis;W\xc3\xa4hrung;Tankart\n",
         ImportFormat::Spritmonitor},
        {Fixture("gasbuddy.csv"), ImportFormat::GasBuddy},
        {Fixture("kraftstoff.csv"), ImportFormat::Kraftstoff},
        {"DATUM;ZEIT;STRECKE;TANKMENGE;VOLLGETANKT;PREIS\n", ImportFormat::Kraftstoff},
        {Fixture("fuellog.csv"), ImportFormat::FuelLog},
        {"## fillups\nmake;model;date;mileage;fuel;price;partial;note\n", ImportFormat::FuelLog},
        {Fixture("mycar_data.xml"), ImportFormat::MyCars},
        {"\xEF\xBB\xBF<mycar><refuel/></mycar>", ImportFormat::MyCars},
        {"<?xml version=\"1.0\"?><mycars/>", ImportFormat::Auto},
        {Fixture("motostat.csv"), ImportFormat::Motostat},
        {Fixture("roadtrip.csv"), ImportFormat::RoadTrip},
        {"Date,Trip Meter,Fill Amount,Fill Units,Partial Fill\n", ImportFormat::RoadTrip},
        // LubeLogger's own sample has fewer columns than its export.
        {"Date,Odometer,FuelConsumed,Cost,IsFillToFull,MissedFuelUp\n", ImportFormat::LubeLogger},
        // Fuelio's section stays Fuelio's.
        {"\"## Vehicle\"\n\"Name\"\n\"x\"\n\"## Log\"\n", ImportFormat::Fuelio},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectImportFormat(c.bytes), c.format) << c.bytes.substr(0, 40);
    // Every format can be named on the command line.
    for (const char* name :
         {"spritmonitor", "gasbuddy", "kraftstoff", "fuellog", "mycars", "motostat", "roadtrip"})
        EXPECT_TRUE(ParseImportFormatName(name)) << name;
}

TEST(ImportMoreApps, everyFixtureGivesItsFillUpsUnitsAndLeftOvers) {
    const TimeZone berlin(kBerlin);
    struct Case {
        const char* file;
        std::vector<std::string> vehicles;
        std::vector<std::vector<std::string>> fillUps;  // per vehicle, in the order read
        std::vector<std::string> leftOut;               // of the first vehicle
        // The extras of its first fill-up: "total|unit price|currency|fuel|station|note".
        std::string extras;
    };
    const Case cases[] = {
        // Type 3 (a first fill-up) starts the chain again; type 0 and AdBlue are no fill-ups.
        {"spritmonitor.csv",
         {"export"},
         {{"2024-06-21 45210 38.2 full", "2024-06-09 44672 12 partial",
           "2024-05-30 44100 40.1 full missed"}},
         {"AdBlue"},
         "66.10||EUR||Tankstelle M\xc3\xbcller, K\xc3\xb6ln|after the \"ferry\"; slow"},
        // Added up from the start in time order; 23:30 UTC on 29 May is 30 May in Berlin.
        {"kraftstoff.csv",
         {"export"},
         {{"2024-05-30 44100 40.1 full km L", "2024-06-09 44672 12 partial km L",
           "2024-06-21 45210 38.2 full km L"}},
         {},
         "|1.76||||"},
        {"fuellog.csv",
         {"Skoda Fabia", "Ford Transit"},
         {{"2024-06-21 45210 38.2 full km L", "2024-06-09 44672 12 partial km L"},
          {"2024-06-01 106421 10.5 full mi UKgal"}},
         {"prices", "notes", "other costs"},
         ""},
        {"mycar_data.xml",
         {"Blue hatch", "Old truck"},
         {{"2024-06-21 45210 38.2 full", "2024-06-09 44672 12 partial"},
          {"2024-06-01 106421 40.5 full"}},
         {},
         "66.10||||Fuel & Wash|after the <ferry>"},
        {"motostat.csv",
         {"export"},
         {{"2024-06-21 45210 38.2 full", "2024-06-09 44672 12 partial"}},
         {"other costs"},
         "66.10||EUR|Natural 95|Corner Fuel|"},
        {"roadtrip.csv",
         {"export"},
         {{"2024-06-21 45210 11.402 full mi gal?", "2024-06-09 44854 4.1 partial mi gal?",
           "2024-05-30 44500 11.9 full mi gal?"}},
         {},
         "45.60|3.999||||"},
    };
    ImportReadOptions options;
    options.startOdometer = 44100;
    for (const Case& c : cases) {
        const ImportedFile file = Read(Fixture(c.file), options);
        EXPECT_TRUE(file.errors.empty()) << c.file << ": " << file.errors.front();
        EXPECT_TRUE(file.problems.empty()) << c.file << ": " << file.problems.front();
        ASSERT_EQ(file.vehicles.size(), c.vehicles.size()) << c.file;
        for (std::size_t v = 0; v < c.vehicles.size(); ++v) {
            EXPECT_EQ(file.vehicles[v].name, c.vehicles[v]) << c.file;
            EXPECT_EQ(Describe(file.vehicles[v]), c.fillUps[v]) << c.file;
        }
        EXPECT_EQ(file.vehicles[0].leftOut, c.leftOut) << c.file;
        EXPECT_EQ(ExtrasOf(file.vehicles[0], 0), c.extras) << c.file;
    }
    // My Cars' rows carry the line of their <refuel>.
    const ImportedFile myCars = Read(Fixture("mycar_data.xml"));
    EXPECT_EQ(myCars.vehicles[0].fillUps[0].line, 7u);
}

TEST(ImportMoreApps, aFuelLogSectionsHeaderIsItsFirstRowThatIsNotBlank) {
    // A blank row between a title and its header once made the header's rows
    // be read without one.
    std::string text = Fixture("fuellog.csv");
    text.insert(text.find("## fillups\n") + 11, ",,,\n");
    const ImportedFile file = Read(text);
    EXPECT_TRUE(file.errors.empty());
    ASSERT_EQ(file.vehicles.size(), 2u);
    EXPECT_EQ(Describe(file.vehicles[0]),
              (std::vector<std::string>{"2024-06-21 45210 38.2 full km L",
                                        "2024-06-09 44672 12 partial km L"}));
    // A section with no header at all has nothing to read.
    const ImportedFile bare = Read("## fillups\n,,,\n");
    EXPECT_EQ(bare.vehicles.size(), 0u);
}

TEST(ImportMoreApps, gasBuddysUtcInstantsGiveTheLocalDate) {
    // 02:30 UTC on 22 June is the evening of 21 June in Chicago. The economy's
    // unit names the distance unit of every row of its vehicle.
    const TimeZone chicago(kChicago);
    const ImportedFile file = Read(Fixture("gasbuddy.csv"));
    ASSERT_EQ(file.vehicles.size(), 2u);
    EXPECT_EQ(Describe(file.vehicles[0]),
              (std::vector<std::string>{"2024-06-21 45210 11.402 full mi USgal",
                                        "2024-06-09 44854 4.1 partial mi USgal",
                                        "2024-05-30 44500 11.9 full missed mi USgal"}));
    EXPECT_EQ(Describe(file.vehicles[1]),
              (std::vector<std::string>{"2024-06-01 106421 40 full km L"}));
    EXPECT_TRUE(file.vehicles[0].leftOut.empty());
    EXPECT_EQ(ExtrasOf(file.vehicles[0], 0),
              "45.60|3.999|USD|Regular|Corner Fuel, 1 Main St, Springfield|");
    // A row without a total keeps no "entered" amount it does not have.
    EXPECT_EQ(ExtrasOf(file.vehicles[1], 0), "60.00|1.500|CAD|Regular||");
    const TimeZone utc("UTC0");
    EXPECT_EQ(Describe(Read(Fixture("gasbuddy.csv")).vehicles[0].fillUps[0]),
              "2024-06-22 45210 11.402 full mi USgal");
}

TEST(ImportMoreApps, tripsNeedTheOdometerAtTheFirstFillUp) {
    const TimeZone utc("UTC0");
    // Without it the file is refused with the date whose reading is wanted.
    const ImportedFile refused = Read(Fixture("kraftstoff.csv"));
    ASSERT_EQ(refused.errors.size(), 1u);
    EXPECT_EQ(refused.errors[0], Error(ImportFault::StartOdometerOpen, {"2024-05-29"}));
    ImportRequest request;
    request.read.baseName = "Hatch__B-XY123";
    const ImportPlan plan = PlanImport(Fixture("kraftstoff.csv"), request);
    EXPECT_TRUE(plan.startOdometerOpen);
    EXPECT_EQ(plan.firstTripDate, "2024-05-29");
    // Its file is named "<model>__<plate>": so is the log, with a space.
    EXPECT_EQ(plan.vehicles, (std::vector<std::string>{"Hatch B-XY123"}));

    // A German header names no unit; "Ja"/"Nein"; a point or a comma as the decimal mark.
    ImportReadOptions options;
    options.startOdometer = 1000;
    ImportedFile file = Read(
        "DATUM;ZEIT;STRECKE;TANKMENGE;VOLLGETANKT;PREIS\n"
        "\"2024-06-02\";\"10:00\";\"1.250,50\";\"40,00\";\"Ja\";\"1,80\"\n"
        "\"2024-06-01\";\"10:00\";\"300.00\";\"20.00\";\"Nein\";\"\"\n",
        options);
    EXPECT_EQ(Describe(file.vehicles[0]), (std::vector<std::string>{"2024-06-01 1000 20 partial",
                                                                    "2024-06-02 2250.5 40 full"}));

    // Road Trip's trip meter is added up the same way.
    file = Read(
        "Date,Trip Meter,Fill Amount,Fill Units,Partial Fill\n"
        "2024-6-9 7:05,250,30,L,0\n2024-06-01 18:00,100,40,Liters,0\n",
        options);
    EXPECT_EQ(Describe(file.vehicles[0]),
              (std::vector<std::string>{"2024-06-01 1000 40 full L", "2024-06-09 1250 30 full L"}));
}

TEST(ImportMoreApps, unitsALogCannotStoreAreRefusedByName) {
    const std::string fillups =
        "## fillups\n"
        "make,model,date,mileage,fuel,price,partial,note\n"
        "\"A\",\"B\",2024-06-21,45210,38.2,,0,\n";
    struct Case {
        const char* distance;
        const char* volume;
        RowFault fault;
        const char* unit;
    };
    const Case cases[] = {
        {"1", "4", RowFault::UnstorableUnit, "kWh"},
        {"1", "5", RowFault::UnstorableUnit, "kg"},
        {"1", "6", RowFault::UnstorableUnit, "GGE"},
        {"3", "1", RowFault::UnstorableDistanceUnit, "h"},
    };
    for (const Case& c : cases) {
        const ImportedFile file =
            Read("## vehicles\nmake,model,note,distance,volume,consumption\n\"A\",\"B\",\"\"," +
                 std::string(c.distance) + "," + c.volume + ",1\n" + fillups);
        ASSERT_EQ(file.problems.size(), 1u) << c.unit;
        EXPECT_EQ(file.problems[0].line, 6u);
        EXPECT_EQ(file.problems[0].fault, c.fault) << c.unit;
        EXPECT_EQ(file.problems[0].values, (std::vector<std::string>{c.unit}));
    }
    // Day-first dates that read month-first too: the user is asked.
    const ImportedFile ambiguous =
        Read("## fillups\nmake;model;date;mileage;fuel;price;partial;note\nA;B;3/4/2024;1;1;;0;\n");
    ASSERT_EQ(ambiguous.errors.size(), 1u);
    EXPECT_EQ(ambiguous.errors[0], Error(ImportFault::AmbiguousDates, {"d/M/yyyy", "M/d/yyyy"}));
}

TEST(ImportMoreApps, aMyCarsBackupIsReadCarefully) {
    struct Case {
        std::string xml;
        ImportFault fault;
        std::string value;  // the error's first
    };
    const Case cases[] = {
        // Entities that expand tenfold at each level: refused before any expansion.
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE mycar [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<mycar><refuel><note>&b;</note></refuel></mycar>",
         ImportFault::XmlEntities, ""},
        {"<mycar>\n<refuel><distance>1</refuel>\n</mycar>", ImportFault::XmlUnreadable, "2"},
        {"<mycar><refuel>", ImportFault::XmlUnreadable, "1"},
        {"<!-- --><cars><refuel/></cars>", ImportFault::NotMyCarsBackup, "cars"},
    };
    for (const Case& c : cases) {
        const ImportedFile file = Read(c.xml, {}, ImportFormat::MyCars);
        ASSERT_EQ(file.errors.size(), 1u) << c.xml;
        EXPECT_EQ(file.errors[0].fault, c.fault) << file.errors[0];
        EXPECT_EQ(file.errors[0].values.empty() ? "" : file.errors[0].values[0], c.value);
        EXPECT_TRUE(file.vehicles.empty() || file.vehicles[0].fillUps.empty());
    }
    // A refuel with a bad number is one row's problem, at its line.
    const ImportedFile bad = Read(
        "<mycar>\n<refuel><refuelDate>2024-06-01 10:00</refuelDate><distance>lots</distance>"
        "<quantity>1</quantity></refuel>\n</mycar>");
    ASSERT_EQ(bad.problems.size(), 1u);
    EXPECT_EQ(bad.problems[0].line, 2u);
}

TEST(ImportMoreApps, textThatIsNotUtf8IsReadAsWindows1252) {
    EXPECT_EQ(Windows1252ToUtf8("K\xf6ln \x80 \x93x\x94 \x81"),
              "K\xc3\xb6ln \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d \xc2\x81");
    // A vehicle named in Windows-1252 comes out in UTF-8; UTF-8 is left as it is.
    const std::string header =
        "car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date\n";
    EXPECT_EQ(Read(header + "Citro\xebn,C3,30,1000,300,10,3,50,2024-06-01\n").vehicles[0].name,
              "Citro\xc3\xabn");
    EXPECT_EQ(Read(header + "Citro\xc3\xabn,C3,30,1000,300,10,3,50,2024-06-01\n").vehicles[0].name,
              "Citro\xc3\xabn");
    // Spritmonitor's backslash-escaped quote at the end of a note does not swallow the rows after
    // it.
    const ImportedFile sprit = Read(
        "Date;Odometer;Trip;Quantity;Total price;Currency;Type;Tires;Roads;Driving style;Fuel;"
        "Note\n01.06.2024;1000;0;10,5;;EUR;1;1;1;1;7;\"15\\\" tyres\"\n"
        "02.06.2024;1300;300;20;;EUR;1;1;1;1;7;\n");
    EXPECT_EQ(Describe(sprit.vehicles[0]),
              (std::vector<std::string>{"2024-06-01 1000 10.5 full", "2024-06-02 1300 20 full"}));
}

// `utf8` as UTF-16 bytes of that byte order, with or without a byte-order mark.
std::string Utf16Bytes(std::string_view utf8, bool bigEndian, bool mark) {
    std::u16string units = Utf8ToUtf16(utf8).value();
    if (mark) units.insert(units.begin(), u'\uFEFF');
    std::string bytes;
    for (const char16_t u : units) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(ImportMoreApps, utf16TextIsDecodedAndBrokenUtf16IsRefusedByItsLine) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        Utf16Fault fault;  // UTF-16 only
        std::string utf8;  // UTF-16 only: the decoded text
        std::size_t line;  // UnpairedSurrogate only
    };
    const std::string text = "Date,Odo\n2024-06-01,\xEC\xA3\xBC\xF0\x9F\x9A\x97\n";  // 주🚗
    const Case cases[] = {
        {Utf16Bytes(text, false, true), TextEncoding::Utf16Le, Utf16Fault::None, text, 0},
        {Utf16Bytes(text, true, true), TextEncoding::Utf16Be, Utf16Fault::None, text, 0},
        // No mark: told by the zero bytes of the first line.
        {Utf16Bytes(text, false, false), TextEncoding::Utf16Le, Utf16Fault::None, text, 0},
        {Utf16Bytes(text, true, false), TextEncoding::Utf16Be, Utf16Fault::None, text, 0},
        {Utf16Bytes("ab", false, false), TextEncoding::Utf16Le, Utf16Fault::None, "ab", 0},
        {"\xFF\xFE"s, TextEncoding::Utf16Le, Utf16Fault::None, "", 0},
        {"\xFF\xFE"s + "a\0\0\0b\0"s, TextEncoding::Utf16Le, Utf16Fault::None, "a\0b"s, 0},
        // Half a unit at the end, and surrogates without their other half.
        {Utf16Bytes(text, false, true) + "x", TextEncoding::Utf16Le, Utf16Fault::OddLength, "", 0},
        {"\xFE\xFF\x00"s, TextEncoding::Utf16Be, Utf16Fault::OddLength, "", 0},
        {Utf16Bytes("a,b\nc", false, true) + "\x3D\xD8"s, TextEncoding::Utf16Le,
         Utf16Fault::UnpairedSurrogate, "", 2},
        {Utf16Bytes("a,b\n", true, true) + "\xDC\x00"s + Utf16Bytes("\n", true, false),
         TextEncoding::Utf16Be, Utf16Fault::UnpairedSurrogate, "", 2},
        {Utf16Bytes("ab", false, true) + "\x3D\xD8"s + Utf16Bytes("c\n", false, false),
         TextEncoding::Utf16Le, Utf16Fault::UnpairedSurrogate, "", 1},
        // Not UTF-16: one letter before the line break, a zero byte that is
        // not every other one, UTF-8, Windows-1252, nothing.
        {Utf16Bytes("a\nbcdef", false, false), TextEncoding::Utf8, Utf16Fault::None, "", 0},
        {"ab\0c,d\n"s, TextEncoding::Utf8, Utf16Fault::None, "", 0},
        {"a\0b\0\0\0"s, TextEncoding::Utf8, Utf16Fault::None, "", 0},
        {text, TextEncoding::Utf8, Utf16Fault::None, "", 0},
        {"K\xF6ln\n", TextEncoding::Windows1252, Utf16Fault::None, "", 0},
        {"", TextEncoding::Utf8, Utf16Fault::None, "", 0},
        {"\xFF", TextEncoding::Windows1252, Utf16Fault::None, "", 0},
    };
    for (const Case& c : cases) {
        const std::string shown = testing::PrintToString(c.bytes);
        ASSERT_EQ(DetectTextEncoding(c.bytes), c.encoding) << shown;
        if (c.encoding != TextEncoding::Utf16Le && c.encoding != TextEncoding::Utf16Be) continue;
        const Utf16Text decoded = Utf16BytesToUtf8(c.bytes, c.encoding == TextEncoding::Utf16Be);
        EXPECT_EQ(decoded.fault, c.fault) << shown;
        EXPECT_EQ(decoded.utf8, c.utf8) << shown;
        EXPECT_EQ(decoded.line, c.line) << shown;
        // Every prefix, as a file cut anywhere: a result or a fault, never a crash.
        for (std::size_t n = 0; n < c.bytes.size(); ++n) {
            const Utf16Text cut = Utf16BytesToUtf8(c.bytes.substr(0, n), n % 4 == 0);
            if (cut.fault == Utf16Fault::None)
                EXPECT_TRUE(IsValidUtf8(cut.utf8)) << shown << n;
            else
                EXPECT_TRUE(cut.utf8.empty()) << shown << n;
        }
    }

    // An export saved as UTF-16 imports as its UTF-8 self; broken, it is
    // refused with the fault and nothing read.
    const auto fillUps = [](const ImportedFile& file) {
        std::vector<std::string> out{std::string(ImportFormatName(file.format))};
        for (const auto& v : file.vehicles) {
            out.push_back(v.name);
            for (const auto& f : Describe(v)) out.push_back(f);
        }
        return out;
    };
    const std::string fuelly = Fixture("fuelly.csv");
    const ImportedFile plain = Read(fuelly);
    ASSERT_TRUE(plain.errors.empty());
    ASSERT_EQ(plain.vehicles.size(), 2u);
    for (const bool bigEndian : {false, true}) {
        const ImportedFile wide = Read(Utf16Bytes(fuelly, bigEndian, true));
        ASSERT_TRUE(wide.errors.empty()) << bigEndian;
        EXPECT_EQ(fillUps(wide), fillUps(plain)) << bigEndian;
    }
    EXPECT_EQ(fillUps(Read(Utf16Bytes(fuelly, false, false))), fillUps(plain));
    const ImportedFile odd = Read(Utf16Bytes(fuelly, false, true) + "\n");
    ASSERT_EQ(odd.errors.size(), 1u);
    EXPECT_EQ(odd.errors[0].fault, ImportFault::Utf16OddLength);
    EXPECT_TRUE(odd.vehicles.empty());
    const ImportedFile broken = Read(Utf16Bytes(fuelly, true, true) + "\xD8\x3D"s);
    ASSERT_EQ(broken.errors.size(), 1u);
    EXPECT_EQ(broken.errors[0].fault, ImportFault::Utf16UnpairedSurrogate);
    EXPECT_EQ(broken.errors[0].values, std::vector<std::string>{"5"});
}

TEST(ImportMoreApps, theMappingReadsVehiclesPerRowUnitsAndHeaderUnits) {
    const std::string bytes =
        "Car,When,Odometer (mi),Amount,Dist,Vol,Type\n"
        "Van,2024-06-01,1000,10,km,L,1\n"
        "Van,2024-06-08,1300,12,,US gal,2\n"
        "Hatch,2024-06-02,500,5,mi,Imp gal,3\n"
        "Hatch,2024-06-09,800,6,mi,gallons,1\n";
    const ImportedFile file =
        Read(bytes, Mapping("vehicle=Car,date=When,odometer=Odometer (mi),fuel=Amount,"
                            "distance_unit=Dist,volume_unit=Vol,full=Type:1|3,partial=Type:2,"
                            "missed=Type:3"));
    EXPECT_TRUE(file.errors.empty()) << file.errors.front();
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    ASSERT_EQ(file.vehicles.size(), 2u);
    // An empty unit cell falls back on the header's "(mi)".
    EXPECT_EQ(Describe(file.vehicles[0]),
              (std::vector<std::string>{"2024-06-01 1000 10 full km L",
                                        "2024-06-08 1300 12 partial mi USgal"}));
    EXPECT_EQ(Describe(file.vehicles[1]),
              (std::vector<std::string>{"2024-06-02 500 5 full missed mi UKgal",
                                        "2024-06-09 800 6 full mi gal?"}));

    // Where the header and the columns give the units, the plan asks for none.
    ImportRequest request;
    request.read = Mapping("date=When,odometer=Odometer (mi),fuel=Fill Amount (L)");
    request.read.baseName = "car";
    request.folder = testing::TempDir();
    const ImportPlan plan =
        PlanImport("When,Odometer (mi),Fill Amount (L)\n2024-06-01,1000,10\n", request);
    EXPECT_TRUE(plan.errors.empty()) << plan.errors.front();
    ASSERT_EQ(plan.logs.size(), 1u);
    EXPECT_EQ(plan.logs[0].records[0].distanceUnit, 1);
    EXPECT_EQ(plan.logs[0].records[0].volumeUnit, 0);
}

TEST(ImportMoreApps, theMappingsFlagsValuesAndMistakes) {
    // Flag words of many languages and spreadsheets; a list decides by value.
    struct Flag {
        const char* value;
        bool full;
    };
    const Flag flags[] = {{"T", true},         {"f", false},      {"x", true},   {"", false},
                          {"wahr", true},      {"FALSCH", false}, {"oui", true}, {"non", false},
                          {"S\xc3\xad", true}, {"no", false}};
    for (const Flag& f : flags) {
        const ImportedFile file = Read("d,o,l,Full\n2024-06-01,1,1," + std::string(f.value) + "\n",
                                       Mapping("date=d,odometer=o,fuel=l,full=Full"));
        ASSERT_EQ(file.vehicles[0].fillUps.size(), 1u) << f.value;
        EXPECT_EQ(file.vehicles[0].fillUps[0].record.fullTank, f.full ? 1 : 0) << f.value;
    }
    const std::string typed = "d,o,l,Type,Dist\n2024-06-01,1,1,0,km\n2024-06-02,2,1,2,leagues\n";
    // A mistake in the mapping stops the file; a value it cannot place is the row's.
    struct Case {
        std::string columns;
        std::optional<ImportError> error;
        std::optional<RowFault> problem;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"date=d,odometer=o,fuel=l,full=Type:1|3,partial=Type:2",
         std::nullopt,
         RowFault::NotInValueLists,
         {"0", "1|3", "2"}},
        {"date=d,odometer=o,fuel=l,full=Type,partial=Type:2",
         Error(ImportFault::MappingPartialAndFull, {}),
         std::nullopt,
         {}},
        {"date=d,odometer=o,fuel=l,full=Kind:1",
         Error(ImportFault::MappingNoColumn, {"Kind"}),
         std::nullopt,
         {}},
        {"date=d,odometer=o,fuel=l,full=Type:",
         Error(ImportFault::MappingNoValues, {"full=Type:"}),
         std::nullopt,
         {}},
        {"date=d,odometer=o,fuel=l,fuel=Type",
         Error(ImportFault::MappingTwice, {"fuel"}),
         std::nullopt,
         {}},
        {"date=d,odometer=o,fuel=l,distance_unit=Dist",
         std::nullopt,
         RowFault::Unreadable,
         {"leagues"}},
    };
    for (const Case& c : cases) {
        const ImportedFile file = Read(typed, Mapping(c.columns));
        if (c.error) {
            ASSERT_EQ(file.errors.size(), 1u) << c.columns;
            EXPECT_EQ(file.errors[0], *c.error) << c.columns << ": " << file.errors[0];
            continue;
        }
        ASSERT_EQ(file.problems.size(), 1u) << c.columns;
        EXPECT_EQ(file.problems[0].fault, *c.problem) << file.problems[0];
        EXPECT_EQ(file.problems[0].values, c.values) << file.problems[0];
    }
    // A header whose name holds a colon is a column, not a list.
    const ImportedFile colon = Read("d,o,l,Full: yes\n2024-06-01,1,1,0\n",
                                    Mapping("date=d,odometer=o,fuel=l,full=Full: yes"));
    ASSERT_EQ(colon.vehicles[0].fillUps.size(), 1u);
    EXPECT_EQ(colon.vehicles[0].fillUps[0].record.fullTank, 0);
}

TEST(ImportMoreApps, pricesStationsAndNotesReachTheLogsExtras) {
    // What the extras cannot hold as given is dropped, not the row: a currency
    // that is no ISO code, a total with more decimals than its currency has (and
    // then its currency); a line break in a text is a space.
    const std::string header =
        "Date;Odometer;Trip;Quantity;Total price;Currency;Type;Tires;Roads;Driving style;Fuel;"
        "Note\n";
    const ImportedFile odd = Read(header + "01.06.2024;1000;0;10;12,50;XYZ;1;1;1;1;7;\"a\nb\"\n" +
                                  "02.06.2024;1300;300;20;1.234,567;EUR;1;1;1;1;7;\n");
    ASSERT_EQ(odd.vehicles[0].fillUps.size(), 2u);
    EXPECT_TRUE(odd.problems.empty()) << odd.problems.front();
    EXPECT_EQ(ExtrasOf(odd.vehicles[0], 0), "12.50|||||a b");
    EXPECT_EQ(ExtrasOf(odd.vehicles[0], 1), "");

    test::TempDir dir;
    ImportRequest request;
    request.read.baseName = "car";
    request.folder = dir.path().string();
    request.distanceUnit = 0;
    request.volumeUnit = 0;
    const ImportPlan plan = PlanImport(Fixture("motostat.csv"), request);
    ASSERT_TRUE(plan.ok()) << plan.errors.front();
    ASSERT_TRUE(CarryOutImport(plan).ok);
    LogWithExtras log;
    ASSERT_TRUE(ReadLogWithExtras(plan.logs[0].path, log));
    ASSERT_EQ(log.records.size(), 2u);
    ASSERT_NE(log.ExtrasOf(1), nullptr);  // 2024-06-21, after 2024-06-09
    EXPECT_EQ(log.ExtrasOf(1)->total, "66.10");
    EXPECT_EQ(log.ExtrasOf(1)->entered, "total");
    EXPECT_EQ(log.ExtrasOf(1)->station, "Corner Fuel");
    EXPECT_EQ(log.ExtrasOf(0)->fuel, "Natural 95");
}

TEST(ImportMoreApps, everyFormatsPricesGoToTheExtras) {
    // The first fill-up of each earlier format's fixture:
    // "total|unit price|currency|fuel|station|note".
    const std::pair<const char*, const char*> cases[] = {
        {"fuelio.csv", "66.10|1.73||||"},
        {"fuelly.csv", "|3.459||||"},
        {"fuelly_app.csv", "39.90|3.499||87|Shell, Main St, Springfield|"},
        {"acar.csv", "66.10|1.73|||Shell|"},
        {"drivvo.csv", "66.10|1.73||Gasoline||"},
        {"lubelogger.csv", "66.10|||||"},
        {"simplyauto.csv", "70.5|||95||"},
        {"refueling.csv", "70.5|||||"},
        {"fillup.csv", "39.90|||||Shell"},
    };
    for (const auto& [fixture, extras] : cases) {
        const ImportedFile file = Read(Fixture(fixture));
        ASSERT_FALSE(file.vehicles.empty()) << fixture;
        EXPECT_EQ(ExtrasOf(file.vehicles[0], 0), extras) << fixture;
    }
}

}  // namespace
}  // namespace fillora
