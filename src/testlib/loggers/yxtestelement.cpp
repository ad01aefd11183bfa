// yxtestelement.cpp - a node of the JUnit report tree.
#include "yxtestelement.h"

// Links nodes into a tree: addChild hands an accepted child to its parent, whose destructor
// deletes it and, through it, the subtree below.
YxTestElement::YxTestElement(YxTest::ElementType type) : YxTestCoreElement<YxTestElement>(type)
{
}

YxTestElement::~YxTestElement()
{
    for (YxTestElement *child : listOfChildren)
        delete child;
}

bool YxTestElement::addChild(YxTestElement *element)
{
    // After a refusal the caller still owns the element.
    if (!element || element->elementType() == YxTest::ET_Undefined)
        return false;
    listOfChildren.append(element);
    element->setParent(this);
    return true;
}
