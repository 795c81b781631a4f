// Prints what reading a service's local log costs:
//   local_tail_ms: milliseconds for the log reader's tail of a 4 GiB (sparse) log whose last 256 KiB are text;
//   bare_read_ms: milliseconds to open, read and close a 256 KiB file of the same text and decode it as UTF-8,
//   the floor;
//   local_tail_vs_bare: the first over the second (goal under 3: the size of the log costs nothing).

#include "BenchTiming.h"
#include "screens/inference/ServiceLogReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

namespace {

QByteArray logText(qint64 bytes)
{
    QByteArray text;
    for (int i = 0; text.size() < bytes; ++i)
        text += QByteArray("12:00:01 INFO request ") + QByteArray::number(i) + " served in 12 ms\n";
    text.truncate(bytes);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QByteArray tail = logText(ServiceLogReader::tailBytes);

    const QString large = dir.filePath(QStringLiteral("large.log"));
    QFile file(large);
    const qint64 size = qint64(4) << 30;
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size - tail.size()) || !file.seek(size - tail.size())
        || file.write(tail) != tail.size()) {
        std::fprintf(stderr, "could not write the 4 GiB sparse log in %s\n", qPrintable(dir.path()));
        return 1;
    }
    file.close();
    const QString small = dir.filePath(QStringLiteral("small.log"));
    QFile smallFile(small);
    if (!smallFile.open(QIODevice::WriteOnly) || smallFile.write(tail) != tail.size())
        return 1;
    smallFile.close();

    const ServiceLogText first = ServiceLogReader::readLocalTail(large);
    if (!first || first->size() < tail.size() / 2) {
        std::fprintf(stderr, "the tail read failed: %s\n", first ? "short" : qPrintable(first.error().message));
        return 1;
    }
    qsizetype sink = 0;
    const double tailNs
        = nanosecondsPerRun([&] { sink += ServiceLogReader::readLocalTail(large).value_or(QString()).size(); });
    const QByteArray smallName = QFile::encodeName(small);
    const double bareNs = nanosecondsPerRun([&] {
        const int fd = ::open(smallName.constData(), O_RDONLY | O_CLOEXEC);
        QByteArray bytes(tail.size(), Qt::Uninitialized);
        const ssize_t got = fd < 0 ? -1 : ::read(fd, bytes.data(), size_t(bytes.size()));
        if (fd >= 0)
            ::close(fd);
        bytes.truncate(std::max<ssize_t>(got, 0));
        sink += QString::fromUtf8(bytes).size();
    });
    std::printf("local_tail_ms: %.3f\n", tailNs / 1e6);
    std::printf("bare_read_ms: %.3f\n", bareNs / 1e6);
    std::printf("local_tail_vs_bare: %.2f\n", tailNs / bareNs);
    return sink > 0 ? 0 : 1;
}
