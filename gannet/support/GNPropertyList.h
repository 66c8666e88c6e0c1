#pragma once

// Property lists: XML and binary bytes read into a tree of typed values, a tree written back as XML, and
// the conversion between such a tree and the engine's containers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gannet {

class GNObject;

class GNPropertyList {
public:
    // Other covers what the engine leaves out: data, dates, sets, UIDs and nulls.
    enum class Kind { Dictionary, Array, String, Integer, Real, Boolean, Other };

    struct Value {
        Kind kind = Kind::Other;
        // String: the text. Integer, Real, Boolean: the decimal text the engine's containers receive
        // ("7", "0.5", "1").
        std::string text;
        // Integer (an unsigned value beyond the signed range reads as INT64_MAX) and Boolean.
        int64_t integer = 0;
        // Real; also Integer and Boolean as a double.
        double real = 0.0;
        // Array: the elements. Dictionary: the values, in file order, each under keys[i]. A value that a
        // binary list refers to from several places is decoded once and shared by all of them.
        std::vector<std::shared_ptr<const Value>> elements;
        std::vector<std::string> keys;

        static Value makeDictionary();
        static Value makeArray();
        static Value makeString(const std::string& text);
        static Value makeInteger(int64_t number);
        static Value makeReal(double number);
        static Value makeBoolean(bool flag);

        void addEntry(const std::string& key, Value value);
        void addEntry(const std::string& key, std::shared_ptr<const Value> value);
        void addElement(Value value);
        const Value& element(size_t index) const { return *elements[index]; }
        // The value under the key in a dictionary, or null.
        const Value* find(const std::string& key) const;
    };

    // Deepest nesting of containers accepted when reading or writing.
    static constexpr int kMaxDepth = 100;

    // Reading the binary form takes at most this many bytes of memory per byte of the file (and 64 KiB
    // more): each object is decoded once, whatever refers to it; a dictionary's keys, which its readers
    // copy, are counted once per entry. A file that would need more is refused.
    static constexpr uint64_t kMaxMemoryPerFileByte = 64;
    static constexpr uint64_t kMemoryAllowance = 64 * 1024;

    // Reads the XML form (a "plist" root holding one value) or the binary form ("bplist00"). False, with
    // the reason in error, for anything malformed; root is then left empty.
    static bool parse(const unsigned char* bytes, size_t length, Value* root, std::string* error);

    // The XML form of the value, header and "plist" element included. Other values are left out.
    static std::string toXML(const Value& root);

    // A new GNDictionary, GNArray or GNString tree (the caller owns it), or null for an Other value.
    // Values the engine leaves out are skipped inside containers. A value shared by several places
    // becomes one object that each of them retains.
    static GNObject* newObjectFromValue(const Value& value);

    // The value of a GNDictionary, GNArray or GNString tree; other objects inside it are left out. False
    // for a null or other top object and for a tree nested deeper than kMaxDepth (a container that
    // holds itself). An object held in several places becomes one shared value.
    static bool valueFromObject(GNObject* object, Value* value);

    // The shortest decimal text that reads back as the same number.
    static std::string decimalText(double number);
};

} // namespace gannet
