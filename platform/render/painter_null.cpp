// The null back end: a painter that draws nothing and no window.
#include "platform/render/render_system.h"

namespace engine {

namespace {
class NullBackend : public RenderBackend {
public:
    Painter& painter() override { return painter_; }

private:
    NullPainter painter_;
};
}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace engine
