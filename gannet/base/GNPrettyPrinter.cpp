/*
 * Turns a tree of engine objects into indented text by visiting it. Scalars append their value to
 * the result, while containers write an opening tag, their members one level deeper and a closing
 * tag. Each member is printed by a fresh printer that starts at the container's inner level, and
 * its text is then appended, so nesting recurses through acceptVisitor. Results accumulate over
 * visits until cleared.
 */
#include "gannet/base/GNPrettyPrinter.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDouble.h"
#include "gannet/base/GNFloat.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNSet.h"
#include "gannet/base/GNString.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace gannet {

namespace {

// printf into the end of the text, however long the result.
void appendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

void appendFormat(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measureArgs;
    // Measuring consumes the argument list, so it runs on a copy and leaves the original for the
    // real print.
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    if (length > 0) {
        // The extra byte holds the terminator that vsnprintf writes; it is not appended to the
        // text.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.append(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
}

std::string printed(GNObject* object, int indentLevel) {
    GNPrettyPrinter printer(indentLevel);
    object->acceptVisitor(printer);
    return printer.getResult();
}

} // namespace

GNPrettyPrinter::GNPrettyPrinter(int indentLevel) {
    setIndentLevel(indentLevel);
}

// Empties the text but keeps the indent level.
void GNPrettyPrinter::clear() {
    mResult.clear();
}

std::string GNPrettyPrinter::getResult() {
    return mResult;
}

void GNPrettyPrinter::setIndentLevel(int indentLevel) {
    mIndentLevel = indentLevel;
    mIndentStr.clear();
    // A level of zero or below gives an empty indent.
    for (int i = 0; i < indentLevel; ++i) {
        mIndentStr += '\t';
    }
}

// Fallback for objects that do not override acceptVisitor: they show as their address.
void GNPrettyPrinter::visitObject(const GNObject* object) {
    appendFormat(mResult, "%p", static_cast<const void*>(object));
}

void GNPrettyPrinter::visit(const GNBool* value) {
    mResult += value->getValue() ? "true" : "false";
}

void GNPrettyPrinter::visit(const GNInteger* value) {
    appendFormat(mResult, "%d", value->getValue());
}

void GNPrettyPrinter::visit(const GNFloat* value) {
    appendFormat(mResult, "%f", static_cast<double>(value->getValue()));
}

void GNPrettyPrinter::visit(const GNDouble* value) {
    appendFormat(mResult, "%lf", value->getValue());
}

void GNPrettyPrinter::visit(const GNString* value) {
    mResult += value->getCString();
}

// At level 0, an array of the integers 7 and 8 gives a line break, "<array>", the tab-indented
// lines "00: 7" and "01: 8", then "</array>".
void GNPrettyPrinter::visit(const GNArray* value) {
    mResult += "\n" + mIndentStr + "<array>\n";
    setIndentLevel(mIndentLevel + 1);
    for (uint32_t i = 0; i < value->count(); ++i) {
        GNObject* element = value->objectAtIndex(i);
        // A null element ends the listing, since it could not be visited.
        if (!element) {
            break;
        }
        if (i > 0) {
            mResult += "\n";
        }
        appendFormat(mResult, "%s%02u: ", mIndentStr.c_str(), i);
        mResult += printed(element, mIndentLevel);
    }
    // The level drops back before the closing tag is written, so that tag lines up with the
    // opening one.
    setIndentLevel(mIndentLevel - 1);
    mResult += "\n" + mIndentStr + "</array>";
}

void GNPrettyPrinter::visit(const GNDictionary* value) {
    mResult += "\n" + mIndentStr + "<dict>\n";
    setIndentLevel(mIndentLevel + 1);
    // The walk has no index, so this flag keeps the separating line break away from the first
    // entry.
    bool first = true;
    GNDICT_FOREACH(value, element) {
        if (!first) {
            mResult += "\n";
        }
        first = false;
        appendFormat(mResult, "%s%s: ", mIndentStr.c_str(), element->getStrKey());
        mResult += printed(element->getObject(), mIndentLevel);
    }
    setIndentLevel(mIndentLevel - 1);
    mResult += "\n" + mIndentStr + "</dict>";
}

// Members carry no label, and unlike the array and dictionary forms the closing tag is followed by
// a line break.
void GNPrettyPrinter::visit(const GNSet* value) {
    mResult += "\n" + mIndentStr + "<set>\n";
    setIndentLevel(mIndentLevel + 1);
    // Walking does not change the set; only its iterators are not const.
    auto* members = const_cast<GNSet*>(value);
    bool first = true;
    for (GNObject* member : *members) {
        if (!member) {
            break;
        }
        if (!first) {
            mResult += "\n";
        }
        first = false;
        mResult += mIndentStr + printed(member, mIndentLevel);
    }
    setIndentLevel(mIndentLevel - 1);
    mResult += "\n" + mIndentStr + "</set>\n";
}

} // namespace gannet
