// A slot whose argument the signal's cannot become must not connect.
#include <yxtest.h>

class Emitter : public YxObject
{
    YX_OBJECT
YX_SIGNALS:
    void valueChanged(int value);
public YX_SLOTS:
    void onText(const YxString &) {}
};

void wire(Emitter *e)
{
    YxObject::connect(e, &Emitter::valueChanged, e, &Emitter::onText);
}
