#pragma once

#include <QString>

namespace kestrov::test {

// The shell command that registers a process with the lab's stand-in nvidia-smi as holding `mib` MiB on GPU
// `gpu`; `file` is a shell word naming its registration (a quoted path, or "$f"). The file is written
// afresh: the folder is shared by every lab account, and a leftover of another account's ended process that
// had the same pid cannot be written over, only removed.
inline QString gpuRegistrationCommand(const QString& file, int gpu, qint64 mib)
{
    return QStringLiteral("rm -f %1 && printf '%2 %3' > %1").arg(file, QString::number(gpu), QString::number(mib));
}

// Python lines (after "import os") by which a stand-in training registers itself as the command above does,
// holding `mib` MiB on GPU 0, when its environment names the lab's folder in KESTROV_LAB_GPU_APPS.
inline QString pythonGPURegistration(qint64 mib)
{
    return QStringLiteral(R"py(apps = os.environ.get("KESTROV_LAB_GPU_APPS")
if apps:
    registration = os.path.join(apps, str(os.getpid()))
    try:
        os.remove(registration)
    except OSError:
        pass
    with open(registration, "w") as f:
        f.write("0 %1")
)py")
        .arg(mib);
}

} // namespace kestrov::test
