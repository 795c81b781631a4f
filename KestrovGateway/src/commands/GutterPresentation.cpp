#include "commands/GutterPresentation.h"

namespace kestrov {

GutterPresentation GutterPresentation::make(const std::optional<ServiceAction>& action, bool inFlight)
{
    if (inFlight)
        return busy();
    if (!action)
        return placeholder();
    using K = ServiceCommand::Kind;
    switch (action->command.kind) {
    case K::openURL:
        return button(QStringLiteral("arrow.up.right.square"), QStringLiteral("Open"), false);
    case K::sshRestartUnit:
    case K::restartLocalAgent:
        return button(QStringLiteral("arrow.clockwise"), QStringLiteral("Restart"), false);
    case K::startLocalAgent:
    case K::sshStartUnit:
    case K::startVLLM:
        return button(QStringLiteral("play.fill"), QStringLiteral("Start"), false);
    case K::stopLocalAgent:
    case K::sshStopUnit:
    case K::quitLocalApp:
    case K::stopVLLM:
        return button(QStringLiteral("stop.fill"), QStringLiteral("Stop"), true);
    case K::sshKillUnit:
    case K::killLocalAgent:
        return button(QStringLiteral("xmark.octagon"), QStringLiteral("Kill"), true);
    case K::selectModel:
        return placeholder();
    }
    return placeholder();
}

} // namespace kestrov
