// Each level folder's registration call, gathered by register_templates.
#pragma once
#include "platform/core/context.h"

namespace levels {
void RegisterSeedLevels(engine::Registry& r);
void RegisterLevel10(engine::Registry& r);
// Covers five levels at once: Level26, PcSortingGame, Level37, Level43 and Level49, so none of
// these has a declaration of its own here.
void RegisterOutlineLevels(engine::Registry& r);
void RegisterLevel23(engine::Registry& r);
void RegisterLevel18(engine::Registry& r);
void RegisterLevel19(engine::Registry& r);
void RegisterLevel25(engine::Registry& r);
void RegisterLevel27(engine::Registry& r);
void RegisterLevel36(engine::Registry& r);
void RegisterLevel52(engine::Registry& r);
void RegisterJarRows(engine::Registry& r);
void RegisterLevel29(engine::Registry& r);
void RegisterMemoryPairs(engine::Registry& r);
void RegisterLevel32(engine::Registry& r);
void RegisterLevel48(engine::Registry& r);
void RegisterLevel5(engine::Registry& r);
void RegisterLevel13(engine::Registry& r);
void RegisterLevel39(engine::Registry& r);
void RegisterLevel58(engine::Registry& r);
void RegisterLevel59(engine::Registry& r);
void RegisterLevel34(engine::Registry& r);
void RegisterLevel42(engine::Registry& r);
void RegisterLevel1(engine::Registry& r);
void RegisterLevel16(engine::Registry& r);
void RegisterLevel20(engine::Registry& r);
void RegisterLevel38(engine::Registry& r);
void RegisterLevel14(engine::Registry& r);
void RegisterLevel35(engine::Registry& r);
void RegisterLevel47(engine::Registry& r);
void RegisterLevel30(engine::Registry& r);
void RegisterLevel44(engine::Registry& r);
void RegisterLevel4(engine::Registry& r);
void RegisterLevel9(engine::Registry& r);
void RegisterLevel24(engine::Registry& r);
void RegisterLevel63(engine::Registry& r);
void RegisterLevel6(engine::Registry& r);
void RegisterLevel21(engine::Registry& r);
void RegisterLevel31(engine::Registry& r);
void RegisterLevel33(engine::Registry& r);
void RegisterLevel8(engine::Registry& r);
void RegisterLevel15(engine::Registry& r);
void RegisterLevel17(engine::Registry& r);
void RegisterLevel22(engine::Registry& r);
void RegisterLevel51(engine::Registry& r);
void RegisterLevel61(engine::Registry& r);
void RegisterLevel7(engine::Registry& r);
void RegisterLevel41(engine::Registry& r);
// The list has the same functions in the same order as the calls in register_templates, which
// makes the two easy to compare when a level is added or removed.
void RegisterBottleCap(engine::Registry& r);
}  // namespace levels
