/*
 * Turns a JSON description of game data into the big-endian binary form the game reads. A path or
 * text is parsed by parseDescription, then writeLevelFile lets a Writer gather the names of all
 * records and write the sections in a fixed order. Each JSON object is read through Fields, which
 * notes the keys asked for, and its values go to Output in exactly the order of the binary layout.
 * Any mistake in the description is thrown with its place and becomes a false result with a
 * message in writeLevelFile.
 */
#include "tools/level_writer/LevelWriter.h"

#include <json/reader.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace levelwriter {

namespace {

// Thrown by fail and caught in writeLevelFile, which joins the two parts. where is the path to the
// value, for example "description.units.types[2].price".
struct DescriptionError {
    std::string where;
    std::string what;
};

// Being noreturn, it may stand as the last statement of a function that returns a value, as in
// mapSizeOf.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw DescriptionError{where, what};
}

std::string at(const std::string& where, Json::ArrayIndex index) {
    return where + "[" + std::to_string(index) + "]";
}

// Big-endian, no padding, as the reader reads.
class Output {
public:
    // The value is made unsigned so that the shifts work on plain bits. 258 is written as 00 00 01
    // 02, and -1 as four bytes FF.
    void putInt(int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8) {
            mBytes += static_cast<char>((bits >> shift) & 0xFF);
        }
    }
    // Keeps the low 16 bits, so -1 and 65535 both become FF FF. A number outside the range would
    // lose its upper bits without notice, which is why callers pass limits to toInt for the
    // numbers they write here.
    void putShort(int value) {
        const auto bits = static_cast<uint16_t>(value);
        mBytes += static_cast<char>(bits >> 8);
        mBytes += static_cast<char>(bits & 0xFF);
    }
    void putFloat(float value) {
        // The float's bit pattern is copied unchanged and then written like an int: 1.0 becomes 3F
        // 80 00 00.
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        putInt(static_cast<int32_t>(bits));
    }
    // The length counts bytes, not characters, and no terminator follows: "ab" is 00 00 00 02 61
    // 62, and an empty text is four zero bytes.
    void putString(const std::string& text) {
        putInt(static_cast<int32_t>(text.size()));
        mBytes += text;
    }
    // A tag has no length in front, so it has to be exactly four characters long; "END " is padded
    // with a space for this reason.
    void putTag(const std::string& tag) { mBytes += tag; }
    void putZeros(int intCount) {
        for (int i = 0; i < intCount; ++i) {
            putInt(0);
        }
    }

    // Moves the bytes out, so it is meant to be called once, when the writing is done.
    std::string take() { return std::move(mBytes); }

private:
    std::string mBytes;
};

using NameTable = std::map<std::string, int>;

// Names a description may write instead of numbers.
struct Names {
    // Tiles, units and categories map a name to its position in its list; factions map a name to
    // the id the faction states.
    NameTable tiles;
    NameTable units;
    NameTable factions;
    NameTable categories;
    // Sheet name to frame name to frame id.
    std::map<std::string, NameTable> frames;
};

// Names are optional, so a missing or non-text one is passed over. A second use of a name fails
// even if it stands for the same value, and since files listed in "namesFrom" fill the same
// tables, it fails across files too.
void addName(NameTable& table, const Json::Value& name, int value, const std::string& where) {
    if (!name.isString()) {
        return;
    }
    if (!table.emplace(name.asString(), value).second) {
        fail(where, "the name '" + name.asString() + "' is given twice");
    }
}

int toInt(const Json::Value& value, const std::string& where, int64_t lowest = INT32_MIN,
          int64_t highest = INT32_MAX) {
    // A number written as 3.0 passes as 3, while 3.5, a text or null fails.
    if (!value.isIntegral() && !(value.isDouble() && value.isInt64())) {
        fail(where, "an integer is needed");
    }
    // An integer such as 9223372036854775808 fits only an unsigned 64-bit value. It is reported as
    // out of range here, before asInt64 would throw an error that does not say where the value
    // stands.
    if (!value.isInt64()) {
        fail(where,
             value.asString() + " is outside " + std::to_string(lowest) + " to " + std::to_string(highest));
    }
    const int64_t number = value.asInt64();
    if (number < lowest || number > highest) {
        fail(where, std::to_string(number) + " is outside " + std::to_string(lowest) + " to " +
                        std::to_string(highest));
    }
    return static_cast<int>(number);
}

// An integer, or a name from the table.
int toReference(const Json::Value& value, const NameTable& names, const char* kind, const std::string& where,
                int64_t lowest = INT32_MIN, int64_t highest = INT32_MAX) {
    // A text is looked up only as a name, so "5" in quotes is not the number 5. The limits are
    // applied to values written as numbers.
    if (value.isString()) {
        const auto found = names.find(value.asString());
        if (found == names.end()) {
            fail(where, std::string("no ") + kind + " is named '" + value.asString() + "'");
        }
        return found->second;
    }
    return toInt(value, where, lowest, highest);
}

// Static because arrayOf hands out a reference, which must still be valid after the call.
const Json::Value& emptyArray() {
    static const Json::Value empty(Json::arrayValue);
    return empty;
}

// A field left out and one given as null both count as an empty list; any other value that is not
// a list is an error.
const Json::Value& arrayOf(const Json::Value& value, const std::string& where) {
    if (value.isNull()) {
        return emptyArray();
    }
    if (!value.isArray()) {
        fail(where, "a list is needed");
    }
    return value;
}

// How the reader of the binary file interprets a stored flag, so that a description can say true
// or false without knowing it. A field left out is written as 0 for each kind, which for IsZero is
// the same value as true.
enum class Flag {
    IsOne,   // true exactly for 1
    NotZero, // true for anything but 0
    IsZero,  // true exactly for 0
};

// One JSON object read field by field. A field left out reads as 0, "" or an empty list; finish() turns
// fields nobody asked for into an error, so that a misspelt name does not pass unnoticed.
class Fields {
public:
    // Keeps a reference to the JSON value, so the value has to outlive this object.
    Fields(const Json::Value& value, std::string where) : mValue(value), mWhere(std::move(where)) {
        if (!mValue.isObject()) {
            fail(mWhere, "an object is needed");
        }
    }

    const std::string& where() const { return mWhere; }
    std::string where(const char* key) const { return mWhere + "." + key; }
    // Does not count as reading the field: a key that is only tested here is still reported by
    // finish.
    bool has(const char* key) const { return mValue.isMember(key); }

    const Json::Value& value(const char* key) {
        // Marks the key as known, even if it is absent. The lookup goes through a const reference,
        // so a missing key gives a null value and adds nothing to the description.
        mRead.insert(key);
        return mValue[key];
    }
    int integer(const char* key, int64_t lowest = INT32_MIN, int64_t highest = INT32_MAX) {
        const Json::Value& field = value(key);
        // The limits are not applied to a field left out; it is 0.
        return field.isNull() ? 0 : toInt(field, where(key), lowest, highest);
    }
    float number(const char* key) {
        const Json::Value& field = value(key);
        if (field.isNull()) {
            return 0.0f;
        }
        if (!field.isNumeric()) {
            fail(where(key), "a number is needed");
        }
        return field.asFloat();
    }
    std::string text(const char* key) {
        const Json::Value& field = value(key);
        if (field.isNull()) {
            return std::string();
        }
        if (!field.isString()) {
            fail(where(key), "a text is needed");
        }
        return field.asString();
    }
    // true or false as the flag's kind stores it; an integer is written as it is.
    int flag(const char* key, Flag kind) {
        const Json::Value& field = value(key);
        if (field.isNull()) {
            return 0;
        }
        if (!field.isBool()) {
            return toInt(field, where(key));
        }
        const bool set = field.asBool();
        // With IsZero, true is written as 0 and false as 1; with the other two kinds true is 1 and
        // false is 0.
        return kind == Flag::IsZero ? (set ? 0 : 1) : (set ? 1 : 0);
    }
    int reference(const char* key, const NameTable& names, const char* kind, int64_t lowest = INT32_MIN,
                  int64_t highest = INT32_MAX) {
        const Json::Value& field = value(key);
        // A reference left out is 0, which for a unit type or category is the first one in its
        // list.
        return field.isNull() ? 0 : toReference(field, names, kind, where(key), lowest, highest);
    }
    const Json::Value& array(const char* key) { return arrayOf(value(key), where(key)); }

    // Must run after the last field has been read, as a key read later would be reported as
    // unknown. It checks this object only; nested objects are checked by Fields of their own.
    void finish() const {
        for (const std::string& key : mValue.getMemberNames()) {
            if (mRead.count(key) == 0) {
                fail(mWhere, "unknown field '" + key + "'");
            }
        }
    }

private:
    const Json::Value& mValue;
    std::string mWhere;
    std::set<std::string> mRead;
};

// The whitespace-separated tokens of one grid row.
std::vector<std::string> tokensOf(const Json::Value& row, const std::string& where) {
    if (!row.isString()) {
        fail(where, "a row is a text of tokens");
    }
    // Any amount of whitespace separates tokens, so the columns of a map can be lined up with
    // spaces.
    std::istringstream words(row.asString());
    std::vector<std::string> tokens;
    for (std::string token; words >> token;) {
        tokens.push_back(token);
    }
    return tokens;
}

// "12" and "-12" are numbers, while "12a" and "+5" are taken as names. A lone "-" has no digit
// after its sign and so is no number, which lets writeGridLayer use it for an empty cell.
bool isNumberToken(const std::string& token) {
    size_t start = token[0] == '-' ? 1 : 0;
    return token.size() > start && token.find_first_not_of("0123456789", start) == std::string::npos;
}

// Writes one description in two passes: collectNames fills the name tables first, then the write
// methods produce the bytes. Because of this a record can name another that stands later in the
// description. The methods mirror the binary layout, which has no field markers, so adding,
// dropping or swapping one value shifts everything behind it.
class Writer {
public:
    Writer(const Json::Value& description, std::string folder)
        : mDescription(description), mFolder(std::move(folder)) {}

    std::string write() {
        Fields document(mDescription, "description");
        for (Json::ArrayIndex i = 0; i < document.array("namesFrom").size(); ++i) {
            const Json::Value& file = document.array("namesFrom")[i];
            if (!file.isString()) {
                fail(at(document.where("namesFrom"), i), "a file name is needed");
            }
            collectNamesFrom(file.asString(), at(document.where("namesFrom"), i));
        }
        // Has to come before the sections, which resolve names while they write. The names of
        // other files are already in the tables, so a clash between the two is found here.
        collectNames(mDescription, true);
        // A section is written only if its key is present. An empty list still counts:
        // "animations": [] writes the tag ANIM and a count of 0.
        if (document.has("sprites")) {
            writeSprites(document.array("sprites"), document.where("sprites"));
        }
        if (document.has("animations")) {
            writeAnimations(document.array("animations"), document.where("animations"));
        }
        if (document.has("tiles")) {
            writeTiles(document.array("tiles"), document.where("tiles"));
        }
        if (document.has("units")) {
            writeUnits(document.value("units"), document.where("units"));
        }
        if (document.has("factions")) {
            writeFactions(document.array("factions"), document.where("factions"));
        }
        if (document.has("campaigns")) {
            writeCampaigns(document.array("campaigns"), document.where("campaigns"));
        }
        // Reports a misspelt section name such as "tile", which the tests above would simply have
        // passed by.
        document.finish();
        return mOut.take();
    }

private:
    // Tile, unit type and faction names of another description, so that files written apart can name
    // each other's records.
    void collectNamesFrom(const std::string& file, const std::string& where) {
        // A relative name is looked up from the folder given to the Writer, an absolute one is
        // used as it is.
        const std::string path = !file.empty() && file[0] == '/' ? file : mFolder + "/" + file;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            fail(where, "cannot read '" + path + "'");
        }
        std::stringstream text;
        text << in.rdbuf();
        Json::Value other;
        std::string error;
        if (!parseDescription(text.str(), &other, &error)) {
            fail(where, path + ": " + error);
        }
        // Only names are taken from the other file; its sections are not written, and its own
        // "namesFrom" list is not followed.
        collectNames(other, false);
    }

    // Passes over anything of the wrong shape instead of failing, because the writing pass checks
    // the description itself and reports the exact place. The isObject tests are needed, as
    // JsonCpp throws when a value that is no object is asked for a key.
    void collectNames(const Json::Value& description, bool withFileLocalNames) {
        if (!description.isObject()) {
            return;
        }
        const Json::Value& tiles = description["tiles"];
        for (Json::ArrayIndex i = 0; tiles.isArray() && i < tiles.size(); ++i) {
            addName(mNames.tiles, tiles[i].isObject() ? tiles[i]["key"] : Json::Value(), static_cast<int>(i),
                    at("tiles", i));
        }
        const Json::Value& units = description["units"];
        const Json::Value& types = units.isObject() ? units["types"] : Json::Value();
        for (Json::ArrayIndex i = 0; types.isArray() && i < types.size(); ++i) {
            addName(mNames.units, types[i].isObject() ? types[i]["key"] : Json::Value(), static_cast<int>(i),
                    at("units.types", i));
        }
        const Json::Value& factions = description["factions"];
        for (Json::ArrayIndex i = 0; factions.isArray() && i < factions.size(); ++i) {
            const Json::Value& faction = factions[i];
            // A faction's name stands for its stated id, not its position: {"id": 5, "name":
            // "Red"} makes "Red" mean 5. Without an integer id the faction cannot be referred to
            // by name.
            if (faction.isObject() && faction["id"].isInt()) {
                addName(mNames.factions, faction["name"], faction["id"].asInt(), at("factions", i));
            }
        }
        // Categories and sheet frames are numbered within one description, so the names from
        // another file end here.
        if (!withFileLocalNames) {
            return;
        }
        const Json::Value& categories = units.isObject() ? units["categories"] : Json::Value();
        for (Json::ArrayIndex i = 0; categories.isArray() && i < categories.size(); ++i) {
            addName(mNames.categories, categories[i], static_cast<int>(i), at("units.categories", i));
        }
        const Json::Value& sprites = description["sprites"];
        for (Json::ArrayIndex i = 0; sprites.isArray() && i < sprites.size(); ++i) {
            const Json::Value& sheet = sprites[i];
            if (!sheet.isObject() || !sheet["sheet"].isString() || !sheet["frames"].isArray()) {
                continue;
            }
            // A sheet read again replaces the earlier one, and so do its names.
            NameTable& frames = mNames.frames[sheet["sheet"].asString()];
            frames.clear();
            const Json::Value& list = sheet["frames"];
            // Follows the same numbering as writeSprites and has to stay in step with it: ["a",
            // [7, "b"], "c"] gives a = 0, b = 7 and c = 2, as a plain name takes its position. If
            // a frame name is repeated, the later id wins.
            for (Json::ArrayIndex f = 0; f < list.size(); ++f) {
                if (list[f].isString()) {
                    frames[list[f].asString()] = static_cast<int>(f);
                } else if (list[f].isArray() && list[f].size() == 2 && list[f][0].isInt() &&
                           list[f][1].isString()) {
                    frames[list[f][1].asString()] = list[f][0].asInt();
                }
            }
        }
    }

    // The list's count, then body(fields) for each element, which must be an object; fields that body
    // did not read are an error.
    template <typename Body>
    void writeObjects(const Json::Value& list, const std::string& where, Body&& body) {
        // The reader learns from this count how many records follow, so body has to write one
        // complete record for each element.
        mOut.putInt(static_cast<int32_t>(list.size()));
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            Fields fields(list[i], at(where, i));
            body(fields);
            // Runs after body, when each field the record can have has been asked for.
            fields.finish();
        }
    }

    void writeSprites(const Json::Value& sheets, const std::string& where) {
        mOut.putTag("SPRT");
        writeObjects(sheets, where, [&](Fields& entry) {
            // An entry without a tag is a sheet. With another tag only the four characters are
            // written, and any further field in the entry is then an unknown one.
            const std::string tag = entry.has("tag") ? entry.text("tag") : "SSHT";
            if (tag.size() != 4) {
                fail(entry.where("tag"), "a tag has four characters");
            }
            mOut.putTag(tag);
            if (tag == "SSHT") {
                mOut.putString(entry.text("sheet"));
                const Json::Value& frames = entry.array("frames");
                mOut.putInt(static_cast<int32_t>(frames.size()));
                for (Json::ArrayIndex f = 0; f < frames.size(); ++f) {
                    const Json::Value& frame = frames[f];
                    if (frame.isString()) {
                        mOut.putString(frame.asString());
                        mOut.putInt(static_cast<int32_t>(f));
                    } else if (frame.isArray() && frame.size() == 2 && frame[1].isString()) {
                        // The order is turned round here: the description gives [id, name], the
                        // file holds the name first.
                        mOut.putString(frame[1].asString());
                        mOut.putInt(toInt(frame[0], at(at(entry.where("frames"), f), 0)));
                    } else {
                        fail(at(entry.where("frames"), f), "a frame is a name or [id, name]");
                    }
                }
            }
        });
    }

    void writeAnimations(const Json::Value& animations, const std::string& where) {
        mOut.putTag("ANIM");
        writeObjects(animations, where, [&](Fields& animation) {
            mOut.putString(animation.text("name"));
            // Three ints the description has no field for; they keep the frame rate at its place.
            mOut.putZeros(3);
            mOut.putInt(animation.integer("framesPerSecond"));
            writeTexts(animation.array("frames"), animation.where("frames"));
        });
    }

    void writeTiles(const Json::Value& tiles, const std::string& where) {
        mOut.putTag("TILE");
        writeObjects(tiles, where, [&](Fields& tile) {
            // The key only feeds the name table and is not written. It is read here so that finish
            // accepts it.
            tile.value("key");
            mOut.putInt(tile.integer("baseCost"));
            mOut.putFloat(tile.number("attackModifier"));
            mOut.putFloat(tile.number("defenseModifier"));
            mOut.putInt(tile.integer("sightBonus"));
            // Key lists like this one give the order of the values in the file and must not be
            // sorted.
            for (const char* key : {"blocksFire", "blocksSight", "isElevated"}) {
                mOut.putInt(tile.flag(key, Flag::NotZero));
            }
            mOut.putString(tile.text("name"));
            for (const char* key : {"canCamouflage", "canFortify", "isAirfield", "hidesFromAircraft",
                                    "hasAlternateImpact", "acceptsPlacement"}) {
                mOut.putInt(tile.flag(key, Flag::NotZero));
            }
            // From here on most values are fixed, and "blocksHumanUnits" is the only one taken
            // from the description. An empty text takes the same four zero bytes as an int of 0.
            mOut.putZeros(4);
            mOut.putString("");
            mOut.putInt(0);
            mOut.putInt(tile.flag("blocksHumanUnits", Flag::NotZero));
            mOut.putInt(0);
        });
    }

    void writeUnits(const Json::Value& value, const std::string& where) {
        Fields units(value, where);
        mOut.putTag("UNIT");
        // The position of a category in this list is its number, which is also what a category
        // name resolves to in "unitCategory".
        writeTexts(units.array("categories"), units.where("categories"));
        const Json::Value& stacking = units.array("stacking");
        mOut.putInt(static_cast<int32_t>(stacking.size()));
        for (Json::ArrayIndex row = 0; row < stacking.size(); ++row) {
            const Json::Value& entries = arrayOf(stacking[row], at(units.where("stacking"), row));
            mOut.putInt(static_cast<int32_t>(entries.size()));
            for (Json::ArrayIndex column = 0; column < entries.size(); ++column) {
                const Json::Value& entry = entries[column];
                // true and false become 1 and 0, and an integer is written as given. Each row
                // carries its own count: [[false, true]] is written as 1, 2, 0, 1.
                mOut.putInt(entry.isBool() ? (entry.asBool() ? 1 : 0)
                                           : toInt(entry, at(at(units.where("stacking"), row), column)));
            }
        }
        mOut.putInt(units.integer("randomBonusLower"));
        mOut.putInt(units.integer("randomBonusUpper"));
        mOut.putString("");
        mOut.putInt(0);
        writeObjects(units.array("types"), units.where("types"), [&](Fields& unit) { writeUnitType(unit); });
        units.finish();
    }

    void writeUnitType(Fields& unit) {
        // As for tiles, the key names the unit type for references and is not part of the output.
        unit.value("key");
        for (const char* key : {"defaultName", "displayNameKey", "analyticsName", "spriteName"}) {
            mOut.putString(unit.text(key));
        }
        mOut.putInt(0);
        mOut.putString(unit.text("spineSkeletonName"));
        for (const char* key : {"price", "healStep", "supplyStep", "actionPoints", "maxHealth",
                                "healthLossWeight", "sightRange", "layoutValue14"}) {
            mOut.putInt(unit.integer(key));
        }
        mOut.putInt(unit.flag("templateFlag2", Flag::IsOne));
        mOut.putInt(0);
        const Json::Value& components = unit.array("components");
        // Only the number of components goes here. Their records follow at the very end of the
        // unit type, after the points, so both places have to use the same list.
        mOut.putInt(static_cast<int32_t>(components.size()));
        writeTexts(abilityNames(unit), unit.where("flags"));
        mOut.putString(unit.text("selectionName"));
        writeTexts(unit.array("nameList"), unit.where("nameList"));
        mOut.putInt(unit.flag("templateFlag1", Flag::IsOne));
        mOut.putString(unit.text("unloadSpriteName"));
        mOut.putInt(unit.integer("templateValue"));
        // Accepts a name from "categories" or its number; left out, it is category 0.
        mOut.putInt(unit.reference("unitCategory", mNames.categories, "unit category"));
        mOut.putInt(unit.integer("layoutValue26"));
        mOut.putInt(unit.integer("layoutValue27"));
        mOut.putString(unit.text("deathSound"));
        mOut.putInt(unit.integer("fortifyValue1"));
        mOut.putInt(unit.integer("fortifyValue2"));
        mOut.putZeros(4);
        mOut.putString("");
        mOut.putString(unit.text("groundSpriteName"));
        mOut.putInt(unit.integer("groundSpriteOffsetX"));
        mOut.putInt(unit.integer("groundSpriteOffsetY"));
        mOut.putInt(unit.flag("groundSpriteOnDeath", Flag::NotZero));
        mOut.putInt(unit.integer("footprintSize"));
        mOut.putInt(0);
        mOut.putString(unit.text("rotationSkeletonName"));
        mOut.putString(unit.text("secondSpriteName"));
        mOut.putString("");
        const Json::Value& points = unit.array("points");
        mOut.putInt(static_cast<int32_t>(points.size()));
        for (Json::ArrayIndex i = 0; i < points.size(); ++i) {
            // Each point is exactly two ints without a count, and a missing value is 0: [5] is
            // written as 5, 0.
            writeInts(points[i], at(unit.where("points"), i), 2, false);
        }
        // The component records whose count was written near the start of the unit type.
        for (Json::ArrayIndex i = 0; i < components.size(); ++i) {
            Fields component(components[i], at(unit.where("components"), i));
            writeComponent(component);
            component.finish();
        }
    }

    // The "flags" names, then the name of every ability given as true.
    Json::Value abilityNames(Fields& unit) {
        // A copy, so that the appended names change neither the description nor the shared empty
        // list. With "flags": ["X"] and "canCapture": true the result is "X", "Can Capture".
        Json::Value names = unit.array("flags");
        static const std::pair<const char*, const char*> abilities[] = {
            {"canFortify", "Unit can Fortify"},
            {"isCapturable", "Capturable"},
            {"isOccupyable", "Occupyable"},
            {"canCapture", "Can Capture"},
            {"canOccupy", "Can Occupy"},
            {"isAntiTankInfantry", "is AT-Infantry"},
            {"ignoresSightBlocking", "IgnoreSightBlocking"},
        };
        for (const auto& [field, name] : abilities) {
            const Json::Value& given = unit.value(field);
            if (given.isNull()) {
                continue;
            }
            // Only true and false are accepted here, unlike in Fields::flag, because the value
            // selects a text and is not written itself.
            if (!given.isBool()) {
                fail(unit.where(field), "true or false is needed");
            }
            if (given.asBool()) {
                names.append(name);
            }
        }
        return names;
    }

    void writeComponent(Fields& component) {
        static const std::map<std::string, int> kinds = {
            {"attack", 0},       {"movement", 1},    {"animation", 2},      {"transport", 3},
            {"dealer", 4},       {"supply", 5},      {"airplane", 6},       {"camouflage", 7},
            {"builder", 8},      {"sonar", 9},       {"mine", 10},          {"minelayer", 11},
            {"detectMine", 12},  {"disarmMine", 13}, {"bridgeHandler", 14}, {"transform", 15},
            {"smokeMortar", 16}, {"spriteTile", 17}, {"leaderUnit", 22},
        };
        // The kind may be a name or a number; 18 to 21 have no name and can only be given as
        // numbers. Left out, it is 0, an attack.
        const int kind = component.reference("kind", kinds, "component kind");
        mOut.putInt(kind);
        // The kind already written tells the reader which body follows, so each case has to write
        // the full body of its kind, even if the description gives no values for it.
        switch (kind) {
        case 0:
            writeAttack(component);
            break;
        case 1:
            writeMovement(component);
            break;
        case 2:
            writeAnimationRecord(component);
            break;
        case 3:
            writeTransport(component);
            break;
        case 4:
            writeDealer(component);
            break;
        case 5:
            writeSupply(component);
            break;
        case 6:
            mOut.putInt(component.integer("airplaneValue1"));
            mOut.putInt(component.integer("airplaneValue2"));
            mOut.putInt(0);
            mOut.putString(component.text("airplaneText1"));
            mOut.putString(component.text("airplaneText2"));
            mOut.putInt(component.reference("landedUnitCategory", mNames.categories, "unit category"));
            break;
        case 7:
            mOut.putInt(component.integer("camouflageType"));
            mOut.putInt(component.integer("camouflageMode"));
            mOut.putFloat(component.number("camouflageFactor"));
            mOut.putInt(component.flag("camouflageFlag", Flag::IsOne));
            break;
        case 8:
            writeBuilder(component);
            break;
        case 9:
            mOut.putInt(component.integer("sonarValue1"));
            mOut.putInt(component.integer("sonarValue2"));
            mOut.putInt(component.integer("sonarValue3"));
            mOut.putString(component.text("sonarText"));
            break;
        case 10:
            // Stored the other way round: true is written as 0 and false as 1.
            mOut.putInt(component.flag("mineFlag", Flag::IsZero));
            mOut.putString(component.text("mineText1"));
            mOut.putString(component.text("mineText2"));
            writeTemplateIds(component, "mineTemplateIds");
            break;
        case 11:
            mOut.putInt(component.integer("minelayerValue"));
            mOut.putInt(component.flag("minelayerFlag", Flag::IsOne));
            mOut.putString(component.text("minelayerText1"));
            mOut.putString(component.text("minelayerText2"));
            break;
        case 12:
            mOut.putInt(component.integer("detectValue1"));
            mOut.putInt(component.integer("detectValue2"));
            for (const char* key : {"detectText1", "detectText2", "detectText3"}) {
                mOut.putString(component.text(key));
            }
            writeTemplateIds(component, "detectTemplateIds");
            break;
        case 13:
            mOut.putInt(component.integer("disarmValue"));
            mOut.putInt(0);
            mOut.putString(component.text("disarmText1"));
            mOut.putString(component.text("disarmText2"));
            writeTemplateIds(component, "disarmTemplateIds");
            break;
        case 14:
        case 16:
            // Read and dropped: only their size matters.
            mOut.putZeros(7);
            // Kind 16 has one empty text more, which makes its body 32 bytes against the 28 of
            // kind 14.
            if (kind == 16) {
                mOut.putString("");
            }
            break;
        case 15:
            writeTransform(component);
            break;
        case 17:
            writeSpriteTile(component);
            break;
        case 18:
        case 22:
            mOut.putZeros(2);
            break;
        case 19:
        case 20:
            mOut.putZeros(3);
            break;
        case 21:
            // An int, four empty texts and another int make 24 zero bytes in all.
            mOut.putInt(0);
            for (int i = 0; i < 4; ++i) {
                mOut.putString("");
            }
            mOut.putInt(0);
            break;
        default:
            // Other kinds carry no body.
            break;
        }
        component.finish();
    }

    void writeAttack(Fields& attack) {
        mOut.putInt(attack.integer("attackId"));
        mOut.putString(attack.text("attackSound"));
        for (const char* key :
             {"attackType", "attackValue2", "attackValue3", "attackValue4", "attackValue5", "baseDamage"}) {
            mOut.putInt(attack.integer(key));
        }
        // The larger range comes first in the file.
        mOut.putInt(attack.integer("maxRange"));
        mOut.putInt(attack.integer("minRange"));
        // true is written as 0 here, while the flag on the next line writes it as 1.
        mOut.putInt(attack.flag("isDirectFire", Flag::IsZero));
        mOut.putInt(attack.flag("counterAttackFlag", Flag::IsOne));
        for (const char* key : {"attackAnimation", "areaEffectText1", "areaEffectText2"}) {
            mOut.putString(attack.text(key));
        }
        mOut.putInt(attack.integer("fireAnimationX"));
        mOut.putInt(attack.integer("fireAnimationY"));
        mOut.putInt(attack.integer("fireAnimationRotation"));
        mOut.putInt(attack.flag("fireAnimationBehind", Flag::NotZero));
        mOut.putFloat(attack.number("attackFloat1"));
        mOut.putInt(attack.flag("attackHudFlag", Flag::IsOne));
        mOut.putInt(attack.flag("isAreaAttack", Flag::IsOne));
        mOut.putFloat(attack.number("splashFactor"));
        writeDamageFactors(attack.value("damageFactors"), attack.where("damageFactors"));
        // Here "key" is a text that goes into the file, not just a name for references as with
        // tiles and unit types.
        writeObjects(attack.array("byCategory"), attack.where("byCategory"), [&](Fields& entry) {
            mOut.putString(entry.text("key"));
            mOut.putString(entry.text("text1"));
            mOut.putString(entry.text("text2"));
            mOut.putInt(entry.integer("value1"));
            mOut.putInt(entry.integer("value2"));
        });
        for (const char* key : {"attackText3", "attackText4", "attackText5"}) {
            mOut.putString(attack.text(key));
        }
        // The numbers in these names do not follow the file's order: attackValue12 stands before
        // attackValue10.
        for (const char* key :
             {"impactValue", "attackValue9", "attackValue12", "attackValue10", "attackValue11"}) {
            mOut.putInt(attack.integer(key));
        }
        mOut.putInt(0);
    }

    // A list of factors by category index, or an object of factors by category name (the rest 0).
    void writeDamageFactors(const Json::Value& factors, const std::string& where) {
        // With categories A, B and C, {"C": 0.5} gives the factors 0, 0, 0.5 and a count of 3. The
        // list ends at the highest category named, so {"A": 2} is written as a single factor. A
        // field left out gives a count of 0.
        std::vector<float> values;
        if (factors.isObject()) {
            for (const std::string& name : factors.getMemberNames()) {
                const int category = toReference(Json::Value(name), mNames.categories, "unit category",
                                                 where + "." + name, 0, 4095);
                // The names need not come in the order of their categories, so the list is only
                // ever enlarged; shrinking it would drop factors already set.
                if (values.size() <= static_cast<size_t>(category)) {
                    values.resize(static_cast<size_t>(category) + 1, 0.0f);
                }
                if (!factors[name].isNumeric()) {
                    fail(where + "." + name, "a number is needed");
                }
                values[static_cast<size_t>(category)] = factors[name].asFloat();
            }
        } else {
            const Json::Value& list = arrayOf(factors, where);
            for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
                if (!list[i].isNumeric()) {
                    fail(at(where, i), "a number is needed");
                }
                values.push_back(list[i].asFloat());
            }
        }
        mOut.putInt(static_cast<int32_t>(values.size()));
        for (float value : values) {
            mOut.putFloat(value);
        }
    }

    void writeMovement(Fields& movement) {
        mOut.putInt(movement.integer("movementValue1"));
        mOut.putString(movement.text("movementSound"));
        mOut.putString(movement.text("movementEndSound"));
        mOut.putInt(movement.integer("maxFuel"));
        mOut.putInt(movement.integer("fuelStep"));
        mOut.putFloat(movement.number("movementFloat"));
        mOut.putInt(movement.flag("usesFuel", Flag::IsOne));
        const Json::Value& costs = movement.array("costs");
        // The count is the number of pairs, not of ints. With "grass" as the first tile, ["grass",
        // 1] is written as 0, 1.
        mOut.putInt(static_cast<int32_t>(costs.size()));
        for (Json::ArrayIndex i = 0; i < costs.size(); ++i) {
            const std::string where = at(movement.where("costs"), i);
            // Both parts are required, so the default of 0 for fields left out does not apply
            // inside a pair.
            if (!costs[i].isArray() || costs[i].size() != 2) {
                fail(where, "a cost is [tile, cost]");
            }
            mOut.putInt(toReference(costs[i][0], mNames.tiles, "tile", where));
            mOut.putInt(toInt(costs[i][1], where));
        }
        mOut.putInt(movement.integer("movementValue2"));
    }

    void writeAnimationRecord(Fields& animation) {
        mOut.putString(animation.text("animationName"));
        mOut.putInt(animation.integer("animationValue1"));
        mOut.putInt(animation.integer("animationValue2"));
        const Json::Value& frames = animation.array("frames");
        mOut.putInt(static_cast<int32_t>(frames.size()));
        for (Json::ArrayIndex i = 0; i < frames.size(); ++i) {
            // A plain text is the short form of a frame whose two values are 0. The frames in
            // writeAnimations are names without any values.
            if (frames[i].isString()) {
                mOut.putString(frames[i].asString());
                mOut.putZeros(2);
                continue;
            }
            Fields frame(frames[i], at(animation.where("frames"), i));
            mOut.putString(frame.text("name"));
            mOut.putInt(frame.integer("value1"));
            mOut.putInt(frame.integer("value2"));
            frame.finish();
        }
    }

    void writeTransport(Fields& transport) {
        mOut.putInt(transport.integer("capacity"));
        mOut.putInt(transport.flag("removeAfterUnload", Flag::IsOne));
        mOut.putInt(0);
        mOut.putInt(transport.flag("isCarrier", Flag::IsOne));
        mOut.putInt(0);
        mOut.putString(transport.text("cargoSpriteName"));
        writeTemplateIds(transport, "transportableTemplateIds");
        writeTemplateIds(transport, "unloadTileTypes");
        writeTemplateIds(transport, "unloadFromTileTypes");
    }

    void writeDealer(Fields& dealer) {
        for (const char* key : {"dealerFlag1", "dealerFlag2", "dealerFlag3"}) {
            mOut.putInt(dealer.flag(key, Flag::IsOne));
        }
        // Both fields describe the same list in the file, so only one can be used. has does not
        // mark them as read, so the form that is not used has to be absent.
        if (dealer.has("dealerPairs") && dealer.has("dealerTemplateIds")) {
            fail(dealer.where(), "give dealerTemplateIds or dealerPairs, not both");
        }
        if (dealer.has("dealerPairs")) {
            const Json::Value& pairs = dealer.array("dealerPairs");
            mOut.putInt(static_cast<int32_t>(pairs.size()));
            for (Json::ArrayIndex i = 0; i < pairs.size(); ++i) {
                const std::string where = at(dealer.where("dealerPairs"), i);
                if (!pairs[i].isArray() || pairs[i].size() != 2) {
                    fail(where, "a pair is [marker, template]");
                }
                mOut.putInt(toInt(pairs[i][0], where));
                mOut.putInt(toReference(pairs[i][1], mNames.units, "unit type", where));
            }
        } else {
            const Json::Value& ids = dealer.array("dealerTemplateIds");
            mOut.putInt(static_cast<int32_t>(ids.size()));
            for (Json::ArrayIndex i = 0; i < ids.size(); ++i) {
                // The short form sets the marker of each pair to 1: dealerTemplateIds [4] writes
                // the same as dealerPairs [[1, 4]], which is 1, 1, 4 with the count in front.
                mOut.putInt(1);
                mOut.putInt(
                    toReference(ids[i], mNames.units, "unit type", at(dealer.where("dealerTemplateIds"), i)));
            }
        }
        mOut.putInt(dealer.integer("dealerValue"));
    }

    void writeSupply(Fields& supply) {
        // The airfield flag comes before the numbers and the four supply flags after them, so the
        // flags cannot be gathered in one loop.
        mOut.putInt(supply.flag("isAirfield", Flag::IsOne));
        for (const char* key : {"maxSupplyLoad", "supplySteps", "supplyRange"}) {
            mOut.putInt(supply.integer(key));
        }
        for (const char* key : {"givesAmmo", "givesFuel", "repairs", "givesSupplyLoad"}) {
            mOut.putInt(supply.flag(key, Flag::IsOne));
        }
        mOut.putInt(0);
        writeTemplateIds(supply, "suppliedTemplateIds");
    }

    void writeBuilder(Fields& builder) {
        writeObjects(builder.array("buildOptions"), builder.where("buildOptions"), [&](Fields& option) {
            // The file holds the second value before the first.
            mOut.putInt(option.integer("optionValue2"));
            mOut.putInt(option.integer("optionValue1"));
            mOut.putString("");
            mOut.putString("");
            mOut.putInt(0);
            writeTemplateIds(option, "optionTemplateIds");
        });
    }

    void writeTransform(Fields& transform) {
        for (const char* key : {"transformValue1", "transformValue2", "transformValue3"}) {
            mOut.putInt(transform.integer(key));
        }
        mOut.putInt(transform.flag("needsTargetTile", Flag::IsOne));
        mOut.putString(transform.text("transformText1"));
        mOut.putString(transform.text("transformText2"));
        mOut.putInt(transform.flag("transformFlag2", Flag::IsOne));
        mOut.putString(transform.text("transformText3"));
        writeTemplateIds(transform, "transformTemplateIds");
    }

    void writeSpriteTile(Fields& spriteTile) {
        const Json::Value& frames = spriteTile.array("framesById");
        mOut.putInt(static_cast<int32_t>(frames.size()));
        for (Json::ArrayIndex i = 0; i < frames.size(); ++i) {
            const std::string where = at(spriteTile.where("framesById"), i);
            // The frame name is written as text and not looked up, so it need not belong to a
            // sheet of this description.
            if (!frames[i].isArray() || frames[i].size() != 2 || !frames[i][1].isString()) {
                fail(where, "an entry is [id, frame name]");
            }
            mOut.putInt(toInt(frames[i][0], where));
            mOut.putString(frames[i][1].asString());
        }
        mOut.putInt(spriteTile.flag("spriteTileFlag1", Flag::IsOne));
        mOut.putInt(spriteTile.flag("spriteTileFlag2", Flag::IsOne));
    }

    void writeFactions(const Json::Value& factions, const std::string& where) {
        mOut.putTag("FACT");
        writeObjects(factions, where, [&](Fields& faction) {
            // Written as given and, unlike a unit type's number, independent of the list order; a
            // player's "factionId" name resolves to this id.
            mOut.putInt(faction.integer("id"));
            mOut.putString(faction.text("name"));
            mOut.putString(faction.text("displayNameKey"));
            writeTemplateIds(faction, "templateIds");
        });
    }

    void writeCampaigns(const Json::Value& campaigns, const std::string& where) {
        mOut.putTag("CAMP");
        writeObjects(campaigns, where, [&](Fields& campaign) {
            mOut.putInt(campaign.integer("id"));
            mOut.putInt(campaign.integer("unlocksCampaignId"));
            // Stored inverted, like "listed" below: true becomes 0 and false 1, while
            // "multiplayer" between them writes true as 1.
            mOut.putInt(campaign.flag("openFromStart", Flag::IsZero));
            mOut.putInt(campaign.flag("multiplayer", Flag::IsOne));
            for (const char* key : {"nameKey", "descriptionKey", "imageFrame"}) {
                mOut.putString(campaign.text(key));
            }
            mOut.putInt(campaign.flag("listed", Flag::IsZero));
            // The levels are nested inside their campaign's record, so they are written before the
            // next campaign starts.
            writeObjects(campaign.array("levels"), campaign.where("levels"),
                         [&](Fields& level) { writeLevel(level); });
        });
        // The reader reads one more tag after the last campaign and ignores it.
        mOut.putTag("END ");
    }

    struct MapSize {
        int width = 0;
        int height = 0;
    };

    // The size given, else the size of the first grid layer's rows.
    MapSize mapSizeOf(Fields& level) {
        MapSize size;
        // Giving either value turns off the measuring of layers; if the other is missing, it is 0.
        if (level.has("width") || level.has("height")) {
            size.width = level.integer("width");
            size.height = level.integer("height");
            return size;
        }
        const Json::Value& layers = level.array("layers");
        for (Json::ArrayIndex i = 0; i < layers.size(); ++i) {
            const Json::Value& rows = layers[i].isObject() ? layers[i]["rows"] : Json::Value();
            // Layers without rows, such as those of sprites or units, say nothing about the size
            // and are passed over. The rows ["1 1 2", "1 2 2"] give width 3 and height 2, and
            // writeGridLayer then holds each grid to this size.
            if (rows.isArray() && rows.size() > 0) {
                size.height = static_cast<int>(rows.size());
                size.width =
                    static_cast<int>(tokensOf(rows[0], at(level.where("layers"), i) + ".rows[0]").size());
                return size;
            }
        }
        fail(level.where(), "give width and height, or a layer with rows");
    }

    void writeLevel(Fields& level) {
        mOut.putInt(level.integer("id"));
        mOut.putString(level.text("analyticsName"));
        // Settled before any layer is written, because the size stands ahead of the layers in the
        // file and the layers need it for their checks.
        const MapSize size = mapSizeOf(level);
        mOut.putInt(size.width);
        mOut.putInt(size.height);
        mOut.putInt(0);
        for (const char* key : {"titleKey", "descriptionKey", "pictureFrame"}) {
            mOut.putString(level.text(key));
        }
        writeObjects(level.array("layers"), level.where("layers"),
                     [&](Fields& layer) { writeLayer(layer, size); });
        writeObjects(level.array("players"), level.where("players"), [&](Fields& player) {
            // A faction's name or its id, not its position in the list of factions.
            mOut.putInt(player.reference("factionId", mNames.factions, "faction"));
            mOut.putInt(player.integer("playerValue1"));
            mOut.putInt(player.integer("playerValue2"));
            mOut.putInt(player.flag("playerFlag", Flag::IsOne));
        });
        writeObjects(level.array("entries"), level.where("entries"), [&](Fields& entry) {
            mOut.putInt(entry.integer("entryId"));
            mOut.putString(entry.text("entryName"));
            mOut.putInt(entry.integer("entryValue1"));
            mOut.putInt(entry.flag("entryFlag", Flag::IsOne));
            mOut.putInt(entry.integer("entryValue2"));
            mOut.putInt(entry.integer("entryValue3"));
            // This list carries its own count. The records below and the trigger parameters are
            // fixed at six ints and carry none.
            writeInts(entry.value("entryList"), entry.where("entryList"), -1, true);
        });
        const Json::Value& records = level.array("sixIntRecords");
        mOut.putInt(static_cast<int32_t>(records.size()));
        for (Json::ArrayIndex i = 0; i < records.size(); ++i) {
            writeInts(records[i], at(level.where("sixIntRecords"), i), 6, false);
        }
        mOut.putString(level.text("scriptName"));
        writeObjects(level.array("triggers"), level.where("triggers"), [&](Fields& trigger) {
            mOut.putInt(trigger.integer("type"));
            mOut.putString(trigger.text("callbackName"));
            writeInts(trigger.value("params"), trigger.where("params"), 6, false);
        });
        writeTemplateIds(level, "purchasableTemplateIds");
        // The -1 is not used, because the list is written with its count.
        writeInts(level.value("tags"), level.where("tags"), -1, true);
        for (const char* key : {"startGoldMin", "startGoldMax", "startGoldDefault", "mapTheme"}) {
            mOut.putInt(level.integer(key));
        }
    }

    void writeLayer(Fields& layer, const MapSize& size) {
        const std::string name = layer.text("name");
        const bool isSpriteLayer = layer.has("sprites");
        // Without a "kind" the presence of "sprites" decides: 0 for a sprite layer, 1 for a grid
        // or unit layer.
        const int kind = layer.has("kind") ? layer.integer("kind") : (isSpriteLayer ? 0 : 1);
        // The kind tells which form of body follows, so a kind that contradicts the fields is
        // refused before anything of the layer is written.
        if ((kind == 0) != isSpriteLayer) {
            fail(layer.where("kind"), "kind 0 is a layer of sprites, any other kind a grid");
        }
        mOut.putString(name);
        mOut.putInt(kind);
        mOut.putInt(0);
        // Among layers without sprites the name selects the form: "Units" holds unit records, any
        // other name a grid.
        if (isSpriteLayer) {
            writeSpriteLayer(layer, name);
        } else if (name == "Units") {
            writeUnitLayer(layer, size);
        } else {
            writeGridLayer(layer, size, name);
        }
    }

    void writeSpriteLayer(Fields& layer, const std::string& sheetName) {
        const Json::Value& sprites = layer.array("sprites");
        // The layer's name is also the name of its sheet. If the description has no such sheet,
        // this adds an empty table: frames can then be given as numbers, and a frame name is
        // reported as unknown.
        const NameTable& frames = mNames.frames[sheetName];
        writeObjects(sprites, layer.where("sprites"), [&](Fields& sprite) {
            mOut.putInt(sprite.reference("frameId", frames, "frame of this layer's sheet"));
            mOut.putInt(sprite.integer("offsetX"));
            mOut.putInt(sprite.integer("offsetY"));
            mOut.putInt(sprite.integer("rotation"));
            mOut.putZeros(3);
            mOut.putInt(sprite.integer("x"));
            mOut.putInt(sprite.integer("y"));
        });
    }

    void writeUnitLayer(Fields& layer, const MapSize& size) {
        const Json::Value& units = layer.array("units");
        // Finds the unit of a cell while the map is written cell by cell, so the units may be
        // listed in any order.
        std::map<std::pair<int, int>, Json::ArrayIndex> byCell;
        for (Json::ArrayIndex i = 0; i < units.size(); ++i) {
            const std::string where = at(layer.where("units"), i);
            if (!units[i].isObject()) {
                fail(where, "an object is needed");
            }
            // Read directly and not through Fields, so "column" and "row" are required: a missing
            // one is null and fails in toInt. The limits keep units on the map, as one outside it
            // would never be reached by the loops below.
            const int column = toInt(units[i]["column"], where + ".column", 0, size.width - 1);
            const int row = toInt(units[i]["row"], where + ".row", 0, size.height - 1);
            if (!byCell.emplace(std::make_pair(column, row), i).second) {
                fail(where, "another unit stands on this tile");
            }
        }
        // Cells go column by column: a 2 x 2 map is written as (0,0), (0,1), (1,0), (1,1), column
        // first. Rows count in the file's order, so row 0 is the place that the last text row of a
        // grid takes.
        for (int column = 0; column < size.width; ++column) {
            for (int row = 0; row < size.height; ++row) {
                const auto found = byCell.find({column, row});
                if (found == byCell.end()) {
                    // An empty cell is this one short and nothing more, while an occupied cell
                    // takes 28 bytes. The first short tells them apart, so a template id given as
                    // a number may not be negative.
                    mOut.putShort(-1);
                    continue;
                }
                Fields unit(units[found->second], at(layer.where("units"), found->second));
                // Both were used above to find the cell. They are read again only so that finish
                // knows them.
                unit.value("column");
                unit.value("row");
                mOut.putShort(unit.reference("templateId", mNames.units, "unit type", 0, INT16_MAX));
                mOut.putShort(unit.integer("ownerIndex", INT16_MIN, INT16_MAX));
                mOut.putShort(
                    unit.reference("placementValue", mNames.units, "unit type", INT16_MIN, INT16_MAX));
                mOut.putShort(unit.integer("unitId", INT16_MIN, INT16_MAX));
                mOut.putString("");
                mOut.putShort(unit.integer("squadId", INT16_MIN, INT16_MAX));
                mOut.putShort(unit.integer("rotationPlusOne", INT16_MIN, INT16_MAX));
                for (const char* key : {"drawingValue1", "drawingValue2", "drawingValue3"}) {
                    mOut.putInt(unit.integer(key));
                }
                unit.finish();
            }
        }
    }

    // "Tiles" rows name tile types; other rows name frames of the sheet named like the layer, with "-"
    // for no frame. Rows are as seen on screen: the first is the top row.
    void writeGridLayer(Fields& layer, const MapSize& size, const std::string& name) {
        const bool isTileTypes = name == "Tiles";
        const Json::Value& rows = layer.array("rows");
        // A negative height counts as 0 rows, to match the loops below, which then write nothing.
        if (static_cast<int>(rows.size()) != std::max(size.height, 0)) {
            fail(layer.where("rows"), "the map has " + std::to_string(size.height) + " rows");
        }
        std::vector<std::vector<int>> values(rows.size());
        const NameTable& frames = mNames.frames[name];
        for (Json::ArrayIndex i = 0; i < rows.size(); ++i) {
            const std::string where = at(layer.where("rows"), i);
            const std::vector<std::string> tokens = tokensOf(rows[i], where);
            // Each row is checked, since the writing loop indexes all of them with the same width.
            if (static_cast<int>(tokens.size()) != size.width) {
                fail(where, "the map has " + std::to_string(size.width) + " columns");
            }
            for (const std::string& token : tokens) {
                const std::string cell = where + " '" + token + "'";
                // Numbers are tested first, so a frame whose name consists only of digits can be
                // given only by its id.
                if (isNumberToken(token)) {
                    // strtoll stops at the 64-bit limits when there are too many digits, and such
                    // a value still fails the range check that follows.
                    const Json::Value number(
                        static_cast<Json::Int64>(std::strtoll(token.c_str(), nullptr, 10)));
                    // Tile types use the short as unsigned, 0 to 65535; frames use it as signed,
                    // -32768 to 32767, so that -1 can stand for no frame.
                    values[i].push_back(toInt(number, cell, isTileTypes ? 0 : INT16_MIN,
                                              isTileTypes ? UINT16_MAX : INT16_MAX));
                } else if (!isTileTypes && token == "-") {
                    values[i].push_back(-1);
                } else {
                    values[i].push_back(toReference(Json::Value(token), isTileTypes ? mNames.tiles : frames,
                                                    isTileTypes ? "tile" : "frame of this layer's sheet",
                                                    cell, INT16_MIN, INT16_MAX));
                }
            }
        }
        // Column by column and from the bottom row up, the reverse of the row order in the text.
        // The rows "a b" and "c d" are written as c, a, d, b.
        for (int column = 0; column < size.width; ++column) {
            for (int row = 0; row < size.height; ++row) {
                mOut.putShort(
                    values[static_cast<size_t>(size.height - 1 - row)][static_cast<size_t>(column)]);
            }
        }
    }

    void writeTexts(const Json::Value& texts, const std::string& where) {
        // The number of texts, after which each one follows with its own length: ["ab"] is 1, 2
        // and then the two letters.
        mOut.putInt(static_cast<int32_t>(texts.size()));
        for (Json::ArrayIndex i = 0; i < texts.size(); ++i) {
            if (!texts[i].isString()) {
                fail(at(where, i), "a text is needed");
            }
            mOut.putString(texts[i].asString());
        }
    }

    // A list of ints: with its count when withCount, else exactly count values (missing ones 0).
    void writeInts(const Json::Value& value, const std::string& where, int count, bool withCount) {
        const Json::Value& list = arrayOf(value, where);
        // Too many values are an error for a fixed list, because cutting them off would hide a
        // mistake; too few are filled with 0.
        if (!withCount && static_cast<int>(list.size()) > count) {
            fail(where, "at most " + std::to_string(count) + " values");
        }
        if (withCount) {
            mOut.putInt(static_cast<int32_t>(list.size()));
        }
        // With a fixed count of 6, [4, 5] is written as 4, 5, 0, 0, 0, 0. With its count in front
        // it is written as 2, 4, 5.
        const int written = withCount ? static_cast<int>(list.size()) : count;
        for (int i = 0; i < written; ++i) {
            const auto index = static_cast<Json::ArrayIndex>(i);
            mOut.putInt(index < list.size() ? toInt(list[index], at(where, index)) : 0);
        }
    }

    // Template ids by number or unit type name, with their count.
    void writeTemplateIds(Fields& owner, const char* key) {
        const Json::Value& ids = owner.array(key);
        // With "tank" as the first unit type, ["tank", 7] is written as 2, 0, 7. A field left out
        // gives just a count of 0.
        mOut.putInt(static_cast<int32_t>(ids.size()));
        for (Json::ArrayIndex i = 0; i < ids.size(); ++i) {
            mOut.putInt(toReference(ids[i], mNames.units, "unit type", at(owner.where(key), i)));
        }
    }

    // A reference, so the parsed description has to outlive the Writer; writeLevelFile creates and
    // uses the Writer within a single statement.
    const Json::Value& mDescription;
    std::string mFolder;
    Names mNames;
    Output mOut;
};

} // namespace

bool parseDescription(const std::string& text, Json::Value* description, std::string* error) {
    Json::CharReaderBuilder builder;
    // Comments are accepted in descriptions. A key given twice is refused, as otherwise one of its
    // values would be lost without notice, and so is any text behind the end of the document.
    builder["allowComments"] = true;
    builder["rejectDupKeys"] = true;
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), description, &errors)) {
        *error = errors;
        return false;
    }
    return true;
}

bool writeLevelFile(const Json::Value& description, const std::string& folder, std::string* bytes,
                    std::string* error) {
    // *bytes is assigned only after write has returned, so a failure leaves the caller's old
    // content in place. Mistakes found by the Writer come with their place; the second handler
    // covers errors thrown by JsonCpp itself. An empty folder becomes ".", because names are
    // joined with a slash and would otherwise start at the root.
    try {
        *bytes = Writer(description, folder.empty() ? "." : folder).write();
        return true;
    } catch (const DescriptionError& failure) {
        *error = failure.where + ": " + failure.what;
        return false;
    } catch (const Json::Exception& failure) {
        *error = failure.what();
        return false;
    }
}

bool writeLevelFileFromPath(const std::string& descriptionPath, std::string* bytes, std::string* error) {
    std::ifstream in(descriptionPath, std::ios::binary);
    if (!in) {
        *error = "cannot read " + descriptionPath;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json::Value description;
    if (!parseDescription(text.str(), &description, error)) {
        return false;
    }
    // Files in "namesFrom" are looked up beside the description and not in the working folder:
    // "levels/a.json" gives the folder "levels", and a name without a slash gives ".".
    const size_t slash = descriptionPath.rfind('/');
    return writeLevelFile(description, slash == std::string::npos ? "." : descriptionPath.substr(0, slash),
                          bytes, error);
}

} // namespace levelwriter
