// yxtestcoreelement.h - what every node of the JUnit report tree has: a type
// and its attributes in insertion order.
#ifndef YXTESTCOREELEMENT_H
#define YXTESTCOREELEMENT_H

#include "yxtestelementattribute.h"

#include <yxlist.h>

#include <string.h>

// Holds a node's type and owns a list of heap-allocated attributes. addAttribute looks an index up
// with attribute() before it allocates, so it never appends a second entry for the same index, and
// the linear searches can stop at the first match. The members spell out YxTest::ElementType
// because plain ElementType is the template parameter here.
template <class ElementType>
class YxTestCoreElement
{
public:
    explicit YxTestCoreElement(YxTest::ElementType type = YxTest::ET_Undefined) : type(type) { }
    // Virtual, so that deleting a node through a pointer to this base also runs the derived
    // destructor. Pointers obtained from attribute() or attributes() dangle afterwards.
    virtual ~YxTestCoreElement()
    {
        for (YxTestAttribute *attribute : listOfAttributes)
            delete attribute;
    }

    // The first value given for an index wins; AI_Undefined and null values
    // are ignored.
    void addAttribute(YxTest::AttributeIndex index, const char *value)
    {
        if (index == YxTest::AI_Undefined || attribute(index))
            return;
        YxTestAttribute *created = new YxTestAttribute;
        // A null value is refused by setPair; the new object is not in the list yet, so it has to
        // be deleted here.
        if (!created->setPair(index, value)) {
            delete created;
            return;
        }
        listOfAttributes.append(created);
    }

    const YxList<YxTestAttribute *> &attributes() const { return listOfAttributes; }

    const char *attributeValue(YxTest::AttributeIndex index) const
    {
        const YxTestAttribute *found = attribute(index);
        // setPair never stores a null value, so null from here means that addAttribute has not
        // added this index.
        return found ? found->value() : nullptr;
    }
    const char *attributeName(YxTest::AttributeIndex index) const
    {
        const YxTestAttribute *found = attribute(index);
        return found ? found->name() : nullptr;
    }

    const char *elementName() const
    {
        // The order must follow the values of ElementType: ET_Failure is 2 and selects "failure",
        // while ET_Undefined is -1 and gives null.
        static const char *const names[] = { "property",   "properties", "failure", "error",
                                             "testcase",   "testsuite",  "cdata",   "system-err",
                                             "system-out", "skipped" };
        if (int(type) < 0 || size_t(type) >= sizeof names / sizeof names[0])
            return nullptr;
        return names[type];
    }
    YxTest::ElementType elementType() const { return type; }

    const YxTestAttribute *attribute(YxTest::AttributeIndex index) const
    {
        for (const YxTestAttribute *candidate : listOfAttributes) {
            if (candidate->index() == index)
                return candidate;
        }
        return nullptr;
    }
    YxTestAttribute *attribute(YxTest::AttributeIndex index)
    {
        for (YxTestAttribute *candidate : listOfAttributes) {
            if (candidate->index() == index)
                return candidate;
        }
        return nullptr;
    }

private:
    YX_DISABLE_COPY_MOVE(YxTestCoreElement)

    YxList<YxTestAttribute *> listOfAttributes;
    YxTest::ElementType type;
};

#endif // YXTESTCOREELEMENT_H
