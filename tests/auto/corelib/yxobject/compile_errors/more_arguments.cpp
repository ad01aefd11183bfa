// A slot that takes more arguments than the signal gives must not connect.
#include <yxtest.h>

class Emitter : public YxObject
{
    YX_OBJECT
YX_SIGNALS:
    void done();
public YX_SLOTS:
    void onValue(int) {}
};

void wire(Emitter *e)
{
    YxObject::connect(e, &Emitter::done, e, &Emitter::onValue);
}
