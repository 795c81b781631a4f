#include "support/PrintedTrainingLog.h"

#include "runs/TrainingRuns.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kestrov::test {

namespace {

using namespace Qt::StringLiterals;

// Falls from about 11 and wobbles, as a language model's loss does; `phase` tells a resumed training's values apart.
double lossAt(qint64 step, double phase = 0)
{
    const double x = static_cast<double>(step);
    return 2.0 + 9.0 * std::exp(-x / 300.0) + 0.05 * std::sin(x * 1.7 + phase);
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Python's repr of round(value, 4): no trailing zeros, one decimal at least.
QString rounded(double value)
{
    QString text = fixed(value, 4);
    while (text.endsWith(u'0') && !text.endsWith(u".0"))
        text.chop(1);
    return text;
}

QString clock(double seconds)
{
    const auto whole = static_cast<qint64>(seconds);
    return u"%1:%2"_s.arg(whole / 60, 2, 10, QChar(u'0')).arg(whole % 60, 2, 10, QChar(u'0'));
}

// tqdm's default bar: percentage, ten cells in eighths, count, times and rate.
QString tqdmBar(qint64 n, qint64 total, double secondsPerStep)
{
    static const QString eighths = u" ▏▎▍▌▋▊▉"_s;
    const qint64 cells = n * 80 / total;
    QString bar = QString(cells / 8, u'█');
    if (cells / 8 < 10 && cells % 8 > 0)
        bar += eighths[cells % 8];
    bar = bar.leftJustified(10);
    const double elapsed = static_cast<double>(n) * secondsPerStep;
    const double left = static_cast<double>(total - n) * secondsPerStep;
    return u"%1%|%2| %3/%4 [%5<%6, %7it/s]"_s.arg(n * 100 / total, 3)
        .arg(bar)
        .arg(n)
        .arg(total)
        .arg(clock(elapsed), clock(left), fixed(1.0 / secondsPerStep, 2));
}

class Writer {
public:
    explicit Writer(PrintedTrainingLog& log)
        : m_log(log)
    {
    }

    void write(const QString& text)
    {
        for (const QChar c : text) {
            m_log.text.append(c);
            if (c == u'\n' || c == u'\r')
                m_log.lineEnds.append(m_log.text.size());
        }
    }

    // A line that prints a training point, its line break included.
    void point(std::optional<qint64> step, const QString& lossText, const QString& line)
    {
        write(line);
        m_log.training.append({step, lossText.toDouble(), m_log.text.size()});
    }

private:
    PrintedTrainingLog& m_log;
};

void nanoGPTIterations(Writer& out, qint64 from, qint64 to, double phase)
{
    for (qint64 iter = from; iter <= to; ++iter) {
        if (iter % 250 == 0) {
            out.write(u"step %1: train loss %2, val loss %3\n"_s.arg(iter).arg(
                fixed(lossAt(iter, phase + 1) - 0.01, 4), fixed(lossAt(iter, phase + 2) + 0.7, 4)));
            if (iter > 0)
                out.write(u"saving checkpoint to out\n"_s);
        }
        const QString loss = fixed(lossAt(iter, phase), 4);
        const QString mfu = iter - from < 5 ? u"-100.00"_s : fixed(30.0 + static_cast<double>(iter % 7) / 10, 2);
        out.point(iter, loss,
                  u"iter %1: loss %2, time %3ms, mfu %4%\n"_s.arg(iter).arg(loss, fixed(98.5 + iter % 5, 2), mfu));
    }
}

} // namespace

QList<PrintedTrainingLog::Point> PrintedTrainingLog::printedBy(qsizetype end) const
{
    QList<Point> printed;
    for (const Point& point : training) {
        if (point.printedBy <= end)
            printed.append(point);
    }
    return printed;
}

PrintedTrainingLog PrintedTrainingLog::nanoGPT(qint64 iterations, std::optional<qint64> resumeAt)
{
    PrintedTrainingLog log;
    Writer out(log);
    const QString start = u"tokens per iteration will be: 491,520\n"
                          "found vocab_size = 50304 (inside data/openwebtext/meta.pkl)\n"
                          "%1"
                          "number of parameters: 123.59M\n"
                          "num decayed parameter tensors: 50, with 124,354,560 parameters\n"
                          "num non-decayed parameter tensors: 25, with 19,200 parameters\n"
                          "using fused AdamW: True\n"
                          "compiling the model... (takes a ~minute)\n"_s;
    out.write(start.arg(u"Initializing a new model from scratch\n"_s));
    if (!resumeAt) {
        nanoGPTIterations(out, 0, iterations, 0);
        return log;
    }
    nanoGPTIterations(out, 0, *resumeAt, 0);
    out.write(start.arg(u"Resuming training from out\n"_s));
    nanoGPTIterations(out, *resumeAt / 250 * 250, iterations, 0.5);
    return log;
}

PrintedTrainingLog PrintedTrainingLog::trainer(qint64 steps, bool clearsTheBar)
{
    PrintedTrainingLog log;
    Writer out(log);
    constexpr double secondsPerStep = 0.383;
    constexpr qint64 evalBatches = 63;
    out.write(u"***** Running training *****\n"
              "  Num examples = 80,000\n"
              "  Num Epochs = 1\n"
              "  Instantaneous batch size per device = 16\n"
              "  Total optimization steps = %1\n"
              "  Number of trainable parameters = 124,439,808\n"_s.arg(steps));
    QString shown = tqdmBar(0, steps, secondsPerStep);
    out.write(u"\r"_s + shown);
    // tqdm.write blanks the bar, prints its text and a line feed, and draws the bar again.
    const auto print = [&](const QString& text, auto&& printing) {
        if (clearsTheBar)
            out.write(u"\r"_s + QString(shown.size(), u' ') + u"\r"_s);
        printing(text + u"\n"_s);
        out.write(u"\r"_s + shown);
    };
    const auto plain = [&out](const QString& text) { out.write(text); };
    for (qint64 step = 1; step <= steps; ++step) {
        shown = tqdmBar(step, steps, secondsPerStep);
        out.write(u"\r"_s + shown);
        const QString epoch = rounded(static_cast<double>(step) / static_cast<double>(steps));
        if (step % 10 == 0) {
            const QString loss = rounded(lossAt(step));
            const QString dict = u"{'loss': %1, 'grad_norm': %2, 'learning_rate': %3, 'epoch': %4}"_s.arg(
                loss, rounded(1.2 + 0.1 * std::sin(static_cast<double>(step))),
                QString::number(5e-05 * (1.0 - static_cast<double>(step) / static_cast<double>(steps)) + 1e-07, 'e', 2),
                epoch);
            print(dict, [&](const QString& line) { out.point(step, loss, line); });
        }
        if (step % 250 == 0) {
            QString eval;
            for (qint64 batch = 0; batch <= evalBatches; batch += 21)
                eval += u"\r"_s + tqdmBar(batch, evalBatches, 0.087);
            out.write(eval);
            print(u"{'eval_loss': %1, 'eval_runtime': 5.48, 'eval_samples_per_second': 182.4, 'epoch': %2}"_s.arg(
                      rounded(lossAt(step, 2) + 0.5), epoch),
                  plain);
        }
    }
    out.write(u"\n{'train_runtime': 1915.3, 'train_samples_per_second': 41.8, 'epoch': 1.0}\n"_s);
    return log;
}

PrintedTrainingLog PrintedTrainingLog::stepless(qint64 lines)
{
    PrintedTrainingLog log;
    Writer out(log);
    out.write(u"Using device cuda:0\n"_s);
    for (qint64 line = 1; line <= lines; ++line) {
        const QString loss = fixed(lossAt(line), 4);
        out.point(std::nullopt, loss, u"train | loss: %1 | lr 3.0e-04\n"_s.arg(loss));
        if (line % 50 == 0)
            out.write(u"evaluating on the held-out set\n"_s);
    }
    return log;
}

QString passTail(QStringView printed)
{
    // "tail -n 200": a last line without its line feed counts as a line.
    const QStringView body = printed.endsWith(u'\n') ? printed.chopped(1) : printed;
    qsizetype start = body.size();
    for (int taken = 0; taken < 200 && start > 0; ++taken) {
        const qsizetype before = start == body.size() ? start - 1 : start - 2;
        start = before < 0 ? 0 : body.lastIndexOf(u'\n', before) + 1;
    }
    return TrainingRuns::cappedLogTail(printed.sliced(start).toString());
}

} // namespace kestrov::test
