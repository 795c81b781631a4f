#include "recorder/RuntimePhase.h"

#include <QLatin1StringView>
#include <QString>

namespace kestrov::RuntimePhases {

namespace {

struct Keyword {
    QLatin1StringView text;
    RuntimePhase phase;
};

// Order matters: one stack holds every frame from the training loop down, so words of outer frames
// (an optimizer object, a loop over a DataLoader) must not outvote the call that is actually running.
constexpr std::array<Keyword, 14> keywords{{
    {QLatin1StringView("torch/distributed"), RuntimePhase::collective},
    {QLatin1StringView("nccl"), RuntimePhase::collective},
    {QLatin1StringView("allreduce"), RuntimePhase::collective},
    {QLatin1StringView("optimizer"), RuntimePhase::optimizer},
    {QLatin1StringView("adamw.py:step"), RuntimePhase::optimizer},
    {QLatin1StringView(".step:"), RuntimePhase::optimizer},
    {QLatin1StringView("_engine_run_backward"), RuntimePhase::backward},
    {QLatin1StringView(":backward:"), RuntimePhase::backward},
    {QLatin1StringView(":forward:"), RuntimePhase::forward},
    {QLatin1StringView("_forward_impl"), RuntimePhase::forward},
    {QLatin1StringView("dataloader"), RuntimePhase::dataloader},
    {QLatin1StringView("_multiprocessingdataloaderiter"), RuntimePhase::dataloader},
    {QLatin1StringView("time.sleep"), RuntimePhase::idle},
    {QLatin1StringView("select.select"), RuntimePhase::idle},
}};

} // namespace

RuntimePhase classify(const StackFrame& stack)
{
    // Joined by line feeds, so no keyword matches across two frames.
    const QString text = stack.frames.join(u'\n').toLower();
    for (const Keyword& keyword : keywords) {
        if (text.contains(keyword.text))
            return keyword.phase;
    }
    return RuntimePhase::unknown;
}

} // namespace kestrov::RuntimePhases
