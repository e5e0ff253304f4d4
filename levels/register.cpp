// The explicit list of trick-level templates.
#include "levels/register.h"

#include "levels/templates.h"

namespace levels {

// Fills the given registry by calling each level folder's registration function once, in the order
// in which levels/templates.h declares them. Each call may add several templates: the seed call
// adds Level2 and Level3, the outline call five. A new folder needs its declaration in that header
// and a call here; with the declaration alone the program still builds, but this function leaves
// the folder's templates out.
MG_STARTUP void register_templates(engine::Registry& r) {
    RegisterSeedLevels(r);
    RegisterLevel10(r);
    RegisterOutlineLevels(r);
    RegisterLevel23(r);
    RegisterLevel18(r);
    RegisterLevel19(r);
    RegisterLevel25(r);
    RegisterLevel27(r);
    RegisterLevel36(r);
    RegisterLevel52(r);
    RegisterJarRows(r);
    RegisterLevel29(r);
    RegisterMemoryPairs(r);
    RegisterLevel32(r);
    RegisterLevel48(r);
    RegisterLevel5(r);
    RegisterLevel13(r);
    RegisterLevel39(r);
    RegisterLevel58(r);
    RegisterLevel59(r);
    RegisterLevel34(r);
    RegisterLevel42(r);
    RegisterLevel1(r);
    RegisterLevel16(r);
    RegisterLevel20(r);
    RegisterLevel38(r);
    RegisterLevel14(r);
    RegisterLevel35(r);
    RegisterLevel47(r);
    RegisterLevel30(r);
    RegisterLevel44(r);
    RegisterLevel4(r);
    RegisterLevel9(r);
    RegisterLevel24(r);
    RegisterLevel63(r);
    RegisterLevel6(r);
    RegisterLevel21(r);
    RegisterLevel31(r);
    RegisterLevel33(r);
    RegisterLevel8(r);
    RegisterLevel15(r);
    RegisterLevel17(r);
    RegisterLevel22(r);
    RegisterLevel51(r);
    RegisterLevel61(r);
    RegisterLevel7(r);
    RegisterLevel41(r);
    RegisterBottleCap(r);
}

}  // namespace levels
