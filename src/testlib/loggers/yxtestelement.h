// yxtestelement.h - a node of the JUnit report tree: a core element that
// owns its children and knows its parent.
#ifndef YXTESTELEMENT_H
#define YXTESTELEMENT_H

#include "yxtestcoreelement.h"

class YX_TEST_EXPORT YxTestElement : public YxTestCoreElement<YxTestElement>
{
public:
    explicit YxTestElement(YxTest::ElementType type = YxTest::ET_Undefined);
    ~YxTestElement() override;

    // Takes ownership and returns true; refuses a null element and one of
    // type ET_Undefined.
    bool addChild(YxTestElement *element);
    const YxList<YxTestElement *> &childElements() const { return listOfChildren; }

    const YxTestElement *parentElement() const { return parent; }
    void setParent(const YxTestElement *p) { parent = p; }

private:
    YxList<YxTestElement *> listOfChildren;
    const YxTestElement *parent = nullptr;
};

#endif // YXTESTELEMENT_H
