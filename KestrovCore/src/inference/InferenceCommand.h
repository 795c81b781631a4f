#pragma once

#include <QString>

#include <optional>

namespace kestrov {

// The command lines that bring a server's inference model manager down, up (always a restart) and
// to another model profile. The manager is the module "model_manager.manager" run by `python` in
// the folder `path`. Each path goes in as it is when it holds only characters no shell treats
// specially, else single-quoted, with a leading "~" or "~/" kept as the home folder ("$HOME"); an
// empty path stays empty (the shell then stays in the home folder).
namespace InferenceCommand {

QString stop(const QString& path, const QString& python);
// Down, one second's pause, up; "up" runs whether or not "down" succeeded.
QString start(const QString& path, const QString& python);
// Selects the profile (none: "auto"), then restarts as start() does, whatever the selection's outcome.
QString select(std::optional<qint64> profile, const QString& path, const QString& python);

} // namespace InferenceCommand

} // namespace kestrov
