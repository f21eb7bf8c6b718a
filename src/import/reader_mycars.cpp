// SPDX-License-Identifier: GPL-3.0-or-later
// My Cars' XML backup (root <mycar>): each <refuel> holds car_name,
// refuelDate (yyyy-MM-dd HH:mm), distance (the odometer), quantity,
// cost_def_curr, refuel_type (0 full, anything else partial), fuel_subtype,
// fuel_station and note, as child elements (or, leniently, as attributes).
//
// Read with Expat, a small streaming parser: nothing of the document is kept
// but the fields of the <refuel> being read. A document that declares entities
// is refused (no backup has any, and their expansion is how an XML file is
// made to eat memory), and no external entity or DTD is ever fetched.
#include <expat.h>

#include <array>
#include <climits>

#include "import/import_extras.h"
#include "import/import_rows.h"
#include "import/import_values.h"

namespace fillora::import_detail {
namespace {

enum Field : std::size_t {
    kCar,
    kDate,
    kDistance,
    kQuantity,
    kCost,
    kType,
    kStation,
    kNote,
    kCount
};
constexpr std::array<std::string_view, kCount> kFieldNames = {
    "car_name",      "refuelDate",  "distance",     "quantity",
    "cost_def_curr", "refuel_type", "fuel_station", "note"};

struct Refuel {
    std::size_t line = 0;
    std::array<std::string, kCount> fields;
};

struct Reader {
    XML_Parser parser = nullptr;
    std::size_t depth = 0;
    std::size_t refuelDepth = 0;  // 0: not inside a <refuel>
    Refuel current;
    std::optional<std::size_t> field;  // the child element being read
    std::vector<Refuel> refuels;
    bool rootSeen = false;
    // Why the reading stopped before the parser's own error, and its value.
    std::optional<ImportFault> fault;
    std::string value;

    void Stop(ImportFault why, std::string what = {}) {
        if (!fault) {
            fault = why;
            value = std::move(what);
        }
        XML_StopParser(parser, XML_FALSE);
    }
};

std::optional<std::size_t> FieldOf(std::string_view name) {
    for (std::size_t i = 0; i < kCount; ++i)
        if (kFieldNames[i] == name) return i;
    return std::nullopt;
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& r = *static_cast<Reader*>(data);
    ++r.depth;
    const std::string_view element(name);
    if (r.depth == 1) {
        if (element != "mycar") r.Stop(ImportFault::NotMyCarsBackup, std::string(element));
        r.rootSeen = true;
        return;
    }
    if (r.refuelDepth == 0) {
        if (element != "refuel") return;
        r.refuelDepth = r.depth;
        r.current = Refuel{};
        r.current.line = static_cast<std::size_t>(XML_GetCurrentLineNumber(r.parser));
        for (std::size_t i = 0; attributes[i] && attributes[i + 1]; i += 2)
            if (const auto f = FieldOf(attributes[i])) r.current.fields[*f] = attributes[i + 1];
        return;
    }
    if (r.depth == r.refuelDepth + 1) r.field = FieldOf(element);
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
    auto& r = *static_cast<Reader*>(data);
    if (r.refuelDepth != 0 && r.depth == r.refuelDepth + 1) r.field.reset();
    if (r.refuelDepth != 0 && r.depth == r.refuelDepth) {
        r.refuels.push_back(std::move(r.current));
        r.refuelDepth = 0;
    }
    --r.depth;
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto& r = *static_cast<Reader*>(data);
    if (!r.field || r.depth != r.refuelDepth + 1) return;
    std::string& value = r.current.fields[*r.field];
    // A field is a date, a number or a short text: anything longer is not a backup's.
    if (value.size() + static_cast<std::size_t>(length) > 64 * 1024)
        return r.Stop(ImportFault::XmlUnreadable,
                      std::to_string(XML_GetCurrentLineNumber(r.parser)));
    value.append(text, static_cast<std::size_t>(length));
}

void XMLCALL OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
    static_cast<Reader*>(data)->Stop(ImportFault::XmlEntities);
}

}  // namespace

void ReadMyCars(FileBuilder& builder, std::string_view bytes) {
    Reader reader;
    // The text is UTF-8 here (Windows-1252 was converted before): that overrides
    // whatever the document's declaration says.
    reader.parser = XML_ParserCreate("UTF-8");
    if (!reader.parser) {
        builder.Error(ImportFault::XmlUnreadable, {"1", XML_ErrorString(XML_ERROR_NO_MEMORY)});
        return;
    }
    struct Freer {
        XML_Parser p;
        ~Freer() { XML_ParserFree(p); }
    } freer{reader.parser};
    XML_SetUserData(reader.parser, &reader);
    XML_SetElementHandler(reader.parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(reader.parser, OnText);
    XML_SetEntityDeclHandler(reader.parser, OnEntityDeclaration);
    XML_SetParamEntityParsing(reader.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // Fed in pieces: Expat takes an int length.
    constexpr std::size_t kPiece = 1 << 20;
    bool ok = true;
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(kPiece, bytes.size() - at);
        const bool last = at + n == bytes.size();
        ok =
            XML_Parse(reader.parser, bytes.data() + at, static_cast<int>(n), last) == XML_STATUS_OK;
        at += n;
        // Between pieces, outside the parser's own (C) frames.
        if (ImportProgress* progress = builder.options().progress)
            progress->Report(ImportStage::Rows, at, bytes.size());
    } while (ok && at < bytes.size());
    if (!ok) {
        if (reader.fault == ImportFault::XmlUnreadable)
            builder.Error(ImportFault::XmlUnreadable, {reader.value, "a field too long"});
        else if (reader.fault)
            builder.Error(*reader.fault, {reader.value});
        else
            builder.Error(ImportFault::XmlUnreadable,
                          {std::to_string(XML_GetCurrentLineNumber(reader.parser)),
                           XML_ErrorString(XML_GetErrorCode(reader.parser))});
        return;
    }
    if (!reader.rootSeen) {
        builder.Error(ImportFault::NotMyCarsBackup);
        return;
    }
    for (const Refuel& refuel : reader.refuels) {
        const auto& f = refuel.fields;
        const std::size_t vehicle =
            builder.Vehicle(TrimSpaces(f[kCar]).empty() ? builder.options().baseName
                                                        : std::string(TrimSpaces(f[kCar])));
        PendingRow r = Row(refuel.line, vehicle, f[kDate], f[kDistance], f[kQuantity]);
        const std::string_view type = TrimSpaces(f[kType]);
        r.fullTank = type.empty() || type == "0" ? 1 : 0;
        builder.Add(r);
        // The total is in the backup's default currency, which it does not name.
        FillUpExtras extras;
        extras.total = ExtrasAmount(f[kCost], builder.options().decimalComma);
        extras.station = f[kStation];
        extras.note = f[kNote];
        KeepExtras(builder, vehicle, refuel.line, std::move(extras));
    }
    // The rows' texts live in `reader` until the dates and numbers are read.
    builder.Finish({"yyyy-MM-dd", "dd.MM.yyyy", "M/d/yyyy"});
}

}  // namespace fillora::import_detail
