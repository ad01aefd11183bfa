// A functor that cannot take the signal's arguments must not connect.
#include <yxtest.h>

class Emitter : public YxObject
{
    YX_OBJECT
YX_SIGNALS:
    void valueChanged(int value);
};

void wire(Emitter *e)
{
    YxObject::connect(e, &Emitter::valueChanged, [](const YxString &) {});
}
