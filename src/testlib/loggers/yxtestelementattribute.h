// yxtestelementattribute.h - the kinds of elements and attributes of the
// JUnit report tree, and one attribute (an index and an owned value).
#ifndef YXTESTELEMENTATTRIBUTE_H
#define YXTESTELEMENTATTRIBUTE_H

#include "yxtestglobal.h"

namespace YxTest {

enum AttributeIndex {
    AI_Undefined = -1,
    AI_Name = 0,
    AI_Tests = 1,
    AI_Failures = 2,
    AI_Errors = 3,
    AI_Type = 4,
    AI_Message = 5,
    AI_PropertyValue = 6,
    AI_Value = 7, // the content of a text element
    AI_Time = 8,
    AI_Timestamp = 9,
    AI_Hostname = 10,
    AI_Classname = 11,
    AI_Skipped = 12
};

enum ElementType {
    ET_Undefined = -1, // never attached to a tree
    ET_Property = 0,
    ET_Properties = 1,
    ET_Failure = 2,
    ET_Error = 3,
    ET_TestCase = 4,
    ET_TestSuite = 5,
    ET_Text = 6, // written as a CDATA section
    ET_SystemErr = 7,
    ET_SystemOut = 8,
    ET_Skipped = 9
};

} // namespace YxTest

class YX_TEST_EXPORT YxTestAttribute
{
public:
    YxTestAttribute() = default;
    ~YxTestAttribute();

    const char *value() const { return attributeValue; }
    YxTest::AttributeIndex index() const { return attributeIndex; }
    // The name written in the report; null for AI_Undefined.
    const char *name() const;

    // Stores the index and a copy of value; a null value changes nothing and
    // returns false.
    bool setPair(YxTest::AttributeIndex index, const char *value);

private:
    YX_DISABLE_COPY_MOVE(YxTestAttribute)

    char *attributeValue = nullptr;
    YxTest::AttributeIndex attributeIndex = YxTest::AI_Undefined;
};

#endif // YXTESTELEMENTATTRIBUTE_H
