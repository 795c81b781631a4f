#pragma once

#include <QByteArray>
#include <QString>

namespace kestrov::bench {

// Lines as a training script prints them: progress bars redrawn with "\r", coloured status words.
inline QByteArray trainingLog(qsizetype bytes)
{
    QByteArray log;
    log.reserve(bytes + 256);
    for (int i = 0; log.size() < bytes; ++i) {
        switch (i % 4) {
        case 0:
            log += QString::asprintf("step %d | train_loss: %.4f | lr 6.01e-05 | \x1b[32mok\x1b[0m\n", i,
                                     2.9 - (i % 1000) / 1000.0)
                       .toUtf8();
            break;
        case 1:
            log += QString::asprintf(" %d%%|\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x8c     | %d/11250 "
                                     "[03:41<1:19:02,  2.27it/s]\r %d%%|\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2"
                                     "\x96\x88\xe2\x96\x8c    | %d/11250 [03:42<1:19:01,  2.31it/s]\n",
                                     i % 100, i, i % 100, i + 1)
                       .toUtf8();
            break;
        case 2:
            log += QString::asprintf("\x1b[1;33mWARNING\x1b[0m grad_norm %.3f above clip at iter %d\n",
                                     1.7 + (i % 7) / 10.0, i)
                       .toUtf8();
            break;
        default:
            log += QString::asprintf("{'loss': %.4f, 'grad_norm': 1.734, 'learning_rate': 4.9e-05, "
                                     "'epoch': %.2f}\n",
                                     2.3 - (i % 1000) / 1000.0, i / 10000.0)
                       .toUtf8();
            break;
        }
    }
    return log;
}

} // namespace kestrov::bench
