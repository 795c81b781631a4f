#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kestrov::test {

// A training's log as common training scripts print it, with what it printed as its training points: the tests replay
// it pass by pass and want those points back, exactly.
struct PrintedTrainingLog {
    struct Point {
        std::optional<qint64> step; // none when the log never says it
        double loss = 0; // as printed, four decimals
        qsizetype printedBy = 0; // where the line that prints it ends, after its line break
    };

    QString text;
    QList<qsizetype> lineEnds; // after every line feed and carriage return, in order
    QList<Point> training;

    // The training points printed once the log reached `end`.
    QList<Point> printedBy(qsizetype end) const;

    // A nanoGPT-style loop over `iterations`: "iter N: loss X, time …ms, mfu …%" every iteration, and every 250 an
    // evaluation "step N: train loss A, val loss B" followed by "saving checkpoint to out". With `resumeAt`, the
    // training stops after that iteration and a new one appended to the log resumes from the last checkpoint.
    static PrintedTrainingLog nanoGPT(qint64 iterations, std::optional<qint64> resumeAt = std::nullopt);

    // A Hugging Face Trainer over `steps`: a tqdm bar redrawn with a carriage return every step
    // (" 38%|███▊      | 1880/5000 [12:03<19:57,  2.61it/s]"), every 10 steps a loss dict
    // "{'loss': …, 'grad_norm': …, 'learning_rate': …, 'epoch': …}" and every 250 an evaluation bar and
    // "{'eval_loss': …}". `clearsTheBar`: the dicts come through tqdm.write, which blanks the bar first; else they are
    // printed right after the bar's last redraw.
    static PrintedTrainingLog trainer(qint64 steps, bool clearsTheBar);

    // "loss: X" lines that print no step at all, between lines that say nothing of the training.
    static PrintedTrainingLog stepless(qint64 lines);
};

// The end of `printed` a pass reads: its last 200 lines (line feeds), cut as the collection cuts a run's tail.
QString passTail(QStringView printed);

} // namespace kestrov::test
