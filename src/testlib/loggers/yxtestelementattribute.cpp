// yxtestelementattribute.cpp - one attribute of the JUnit report tree.
#include "yxtestelementattribute.h"

#include <string.h>

// Keeps an owned copy of an attribute's value and maps its index to the name written in the
// report; until setPair succeeds, value() and name() both give null.
YxTestAttribute::~YxTestAttribute()
{
    delete[] attributeValue;
}

const char *YxTestAttribute::name() const
{
    // The order must follow AttributeIndex; AI_PropertyValue (6) and AI_Value (7) both give
    // "value".
    static const char *const names[] = { "name",    "tests",   "failures",  "errors",
                                         "type",    "message", "value",     "value",
                                         "time",    "timestamp", "hostname", "classname",
                                         "skipped" };
    if (int(attributeIndex) < 0 || size_t(attributeIndex) >= sizeof names / sizeof names[0])
        return nullptr;
    return names[attributeIndex];
}

bool YxTestAttribute::setPair(YxTest::AttributeIndex index, const char *value)
{
    if (!value)
        return false;
    const size_t length = strlen(value);
    char *copy = new char[length + 1];
    memcpy(copy, value, length + 1);
    // Freed only after the copy is made, so value may point into the old text.
    delete[] attributeValue;
    attributeValue = copy;
    attributeIndex = index;
    return true;
}
