// The gallery of broken models, one data row per model, watched by a
// model tester in the reporting mode that MODELTESTER_MODE names
// ("testlib", the default, or "fatal"); the row "nullModel" hands the
// tester no model at all. tst_modeltester runs this program and reads which
// check caught each model, and how it said so.
#include <yxtest.h>

#include "brokenmodels.h"

#include <yxmetatype.h>
#include <yxobject.h>
#include <yxstring.h>

#include <cstdlib>
#include <cstring>

namespace {

BrokenModels::Mode mode()
{
    const char *value = std::getenv("MODELTESTER_MODE");
    if (value && std::strcmp(value, "warning") == 0)
        return BrokenModels::Mode::Warning;
    if (value && std::strcmp(value, "fatal") == 0)
        return BrokenModels::Mode::Fatal;
    return BrokenModels::Mode::TestLibrary;
}

} // namespace

class ModelScenarios : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void broken_data()
    {
        YxTest::addColumn<int>("which");
        for (size_t i = 0; i < BrokenModels::cases().size(); ++i)
            YxTest::newRow(BrokenModels::cases()[i].name) << int(i);
        YxTest::newRow("nullModel") << -1;
    }
    void broken()
    {
        YXFETCH(int, which);
        if (which < 0) {
            YxAbstractItemModelTester tester(nullptr, mode());
            return;
        }
        BrokenModels::cases()[size_t(which)].drive(mode());
    }
};

YXTEST_APPLESS_MAIN(ModelScenarios)
#include "modeltester_scenarios.yxmeta"
