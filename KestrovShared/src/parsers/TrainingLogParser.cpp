#include "parsers/TrainingLogParser.h"

#include "model/LossPointStep.h"
#include "text/TextRules.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace kestrov::TrainingLogParser {

namespace {

// The patterns are written in ICU syntax. Two settings make PCRE2 read them the same way: (*ANY)
// makes every line terminator ICU knows (LF, CR, CR LF, VT, FF, U+0085, U+2028, U+2029) end a line
// for "." and "(?m)^", where PCRE2 would otherwise stop at LF only and let "." run over a CR; and
// Unicode properties give \s, \w and \b their Unicode meaning, as in ICU.
// A pattern that does not compile is left out. optimize() compiles at once, so that the shared
// instances are complete before any thread matches with them.
std::optional<QRegularExpression> compiled(const QString& icuPattern)
{
    QRegularExpression expression(QStringLiteral("(*ANY)") + icuPattern,
                                  QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid())
        return std::nullopt;
    expression.optimize();
    return expression;
}

QList<QRegularExpression> compiledList(std::initializer_list<const char*> patterns)
{
    QList<QRegularExpression> list;
    for (const char* pattern : patterns) {
        if (auto expression = compiled(QString::fromUtf8(pattern)))
            list.append(std::move(*expression));
    }
    return list;
}

struct ValMetricExpression {
    QRegularExpression expression;
    int stepGroup = 1;
    int valueGroup = 2;
};

struct Expressions {
    QList<QRegularExpression> throughputPreferred;
    QList<QRegularExpression> throughputFallback;
    QList<QRegularExpression> loss;
    QList<QRegularExpression> trainLoss;
    std::optional<QRegularExpression> step;
    std::optional<QRegularExpression> progress;
    std::optional<QRegularExpression> validSection;
    QList<QRegularExpression> dataset;
    QList<QRegularExpression> model;
    QList<QRegularExpression> checkpoint;
    QList<ValMetricExpression> valMetric;
    QList<std::pair<QString, QRegularExpression>> hyperparameters;
};

Expressions buildExpressions()
{
    Expressions e;
    e.throughputPreferred = compiledList({
        R"re((?i)([0-9]+(?:\.[0-9]+)?)\s*(?:it/s|iter/s|iters/s|steps?/s|samples?/s))re",
        R"re((?i)(?:throughput|samples_per_second|iters_per_second|steps_per_second)\s*[:=]\s*([0-9]+(?:\.[0-9]+)?))re",
    });
    e.throughputFallback = compiledList({
        R"re((?i)([0-9]+(?:\.[0-9]+)?)\s*(?:tok/s|tokens?/s|tokens_per_second))re",
    });
    // "loss" only at a word start, so that "nll_loss" is no loss; "train_loss" and "val_loss" count.
    // A quote may close the key, as dictionaries and JSON print it ({'loss': 0.28}, {"loss": 6.93}).
    e.loss = compiledList({
        R"re((?i)\b(?:train_|val_)?loss['\"]?\s*[:=]\s*([0-9]+(?:\.[0-9]+)?(?:e[-+]?[0-9]+)?))re",
        R"re((?i)\bloss\s+([0-9]+(?:\.[0-9]+)?(?:e[-+]?[0-9]+)?))re",
    });
    // A line's training loss for the curve: "loss" or "train_loss" as a word, never "val_loss", "eval_loss",
    // "val loss" or "test loss", which are evaluations.
    e.trainLoss = compiledList({
        R"re((?i)(?<!val\s)(?<!validation\s)(?<!test\s)\b(?:train_)?loss['\"]?\s*[:=]\s*([0-9]+(?:\.[0-9]+)?(?:e[-+]?[0-9]+)?))re",
        R"re((?i)(?<!val\s)(?<!validation\s)(?<!test\s)\bloss\s+([0-9]+(?:\.[0-9]+)?(?:e[-+]?[0-9]+)?))re",
    });
    e.step = compiled(QString::fromUtf8(R"re((?i)\b(?:global_step|step|iter|iteration)['\"]?\s*[:= ]\s*([0-9]+))re"));
    // A tqdm bar's count: "| 1880/5000 [".
    e.progress = compiled(QString::fromUtf8(R"re(\|\s*([0-9]+)/[0-9]+\s*\[)re"));
    // fairseq's evaluation lines: "… | INFO | valid | epoch 001 | valid on 'valid' subset | loss 9.873 | …".
    e.validSection = compiled(QString::fromUtf8(R"re(\|\s*valid\s*\|)re"));
    e.dataset = compiledList({
        R"re((?i)\bdataset(?:_name)?\s*[:=]\s*['\"]?([A-Za-z0-9_./\-]+)['\"]?)re",
        R"re((?i)--dataset(?:[ =])\s*([A-Za-z0-9_./\-]+))re",
        R"re((?i)\bdata_path\s*[:=]\s*['\"]?([^\s'\"]+)['\"]?)re",
    });
    e.model = compiledList({
        R"re((?i)\bmodel(?:_name)?\s*[:=]\s*['\"]?([A-Za-z0-9_./\-]+)['\"]?)re",
        R"re((?i)--arch(?:itecture)?(?:[ =])\s*([A-Za-z0-9_./\-]+))re",
        R"re((?i)\barchitecture\s*[:=]\s*['\"]?([A-Za-z0-9_./\-]+)['\"]?)re",
    });
    e.checkpoint = compiledList({
        R"re((?i)(?:saving|saved)\s+checkpoint\s+(?:to\s+)?['\"]?([^\s'\"]+)['\"]?)re",
        R"re((?i)checkpoint(?:_dir|_path|\s+dir|\s+path)?\s*[:=]\s*['\"]?([^\s'\"]+)['\"]?)re",
        R"re((?i)--output[_-]dir(?:[ =])\s*([^\s]+))re",
    });

    // Step first, then loss first. The value may follow a blank alone, as in "step 250: train loss 4.1, val loss 4.3".
    const std::pair<const char*, ValMetricExpression> valMetric[] = {
        {R"re((?im)^.*?(?:step|iter|iteration)\s*[:= ]\s*([0-9]+).*?(?:val[_ ]?loss|validation[_ ]?loss|eval[_/]?loss)(?:\s*[:=]\s*|\s+)([0-9]+(?:\.[0-9]+)?(?:e[-+]?[0-9]+)?))re",
         {{}, 1, 2}},
        {R"re((?im)^.*?(?:val[_ ]?loss|validation[_ ]?loss|eval[_/]?loss)(?:\s*[:=]\s*|\s+)([0-9]+(?:\.[0-9]+)?(?:e[-+]?[0-9]+)?).*?(?:step|iter|iteration)\s*[:= ]\s*([0-9]+))re",
         {{}, 2, 1}},
    };
    for (const auto& [pattern, groups] : valMetric) {
        if (auto expression = compiled(QString::fromUtf8(pattern)))
            e.valMetric.append({std::move(*expression), groups.stepGroup, groups.valueGroup});
    }

    for (const char* name : {"batch_size", "lr", "learning_rate", "weight_decay", "momentum", "epochs", "num_epochs",
                             "max_steps", "warmup_steps", "dropout", "n_layers", "n_heads", "d_model", "hidden_size",
                             "seq_len", "optimizer", "scheduler", "seed"}) {
        const QString key = QString::fromUtf8(name);
        const QString pattern = QStringLiteral(R"re((?i)\b)re") + QRegularExpression::escape(key)
            + QStringLiteral(R"re(['\"]?\s*[:=]\s*['\"]?([A-Za-z0-9_.\-+e]+)['\"]?)re");
        if (auto expression = compiled(pattern))
            e.hyperparameters.append({key, std::move(*expression)});
    }
    return e;
}

// Built once, under the compiler's thread-safe initialisation of statics, and only read afterwards.
const Expressions& expressions()
{
    static const Expressions instance = buildExpressions();
    return instance;
}

// Capture group 1 when it took part in the match.
std::optional<QStringView> group(const QRegularExpressionMatch& match, int n)
{
    if (!match.hasMatch() || match.capturedStart(n) < 0)
        return std::nullopt;
    return match.capturedView(n);
}

// The first expression that matches anywhere decides, with its last match in the text.
std::optional<double> lastCapture(const QList<QRegularExpression>& expressions, const QString& text)
{
    for (const QRegularExpression& expression : expressions) {
        QRegularExpressionMatch last;
        QRegularExpressionMatchIterator it = expression.globalMatch(text);
        while (it.hasNext())
            last = it.next();
        if (const auto captured = group(last, 1)) {
            if (const auto value = TextRules::readDouble(*captured))
                return value;
        }
    }
    return std::nullopt;
}

std::optional<QString> firstCapture(const QRegularExpression& expression, const QString& text)
{
    if (const auto captured = group(expression.match(text), 1)) {
        const QStringView value = TextRules::trimmed(*captured);
        if (!value.isEmpty())
            return value.toString();
    }
    return std::nullopt;
}

std::optional<QString> firstStringCapture(const QList<QRegularExpression>& expressions, const QString& text)
{
    for (const QRegularExpression& expression : expressions) {
        if (auto value = firstCapture(expression, text))
            return value;
    }
    return std::nullopt;
}

QMap<QString, QString> extractHyperparameters(const QString& text)
{
    QMap<QString, QString> found;
    for (const auto& [name, expression] : expressions().hyperparameters) {
        if (auto value = firstCapture(expression, text))
            found.insert(name, *value);
    }
    return found;
}

// Points in order of first appearance; the first value seen for a step wins, the last maxPoints
// steps stay.
QList<TrainingMetric> extractValMetrics(const QString& text, const Clock& clock)
{
    QList<qint64> order;
    QHash<qint64, double> lossByStep;
    for (const ValMetricExpression& pattern : expressions().valMetric) {
        QRegularExpressionMatchIterator it = pattern.expression.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const auto stepText = group(match, pattern.stepGroup);
            const auto valueText = group(match, pattern.valueGroup);
            if (!stepText || !valueText)
                continue;
            const std::optional<qint64> step = TextRules::readInt64(*stepText);
            const std::optional<double> value = TextRules::readDouble(*valueText);
            if (!step || !value || lossByStep.contains(*step))
                continue;
            lossByStep.insert(*step, *value);
            order.append(*step);
        }
    }
    constexpr qsizetype maxPoints = 64;
    if (order.size() > maxPoints)
        order.remove(0, order.size() - maxPoints);

    const QDateTime now = clock();
    QList<TrainingMetric> points;
    points.reserve(order.size());
    for (qint64 step : order)
        points.append({step, now, lossByStep.value(step), 0, 0, 0});
    return points;
}

// Group 1 of the last match of `expression` in `line`, read as a whole number; none without a match or
// for digits beyond 64 bits.
std::optional<qint64> lastInteger(const std::optional<QRegularExpression>& expression, const QString& line)
{
    if (!expression)
        return std::nullopt;
    QRegularExpressionMatch last;
    QRegularExpressionMatchIterator it = expression->globalMatch(line);
    while (it.hasNext())
        last = it.next();
    const auto captured = group(last, 1);
    return captured ? TextRules::readInt64(*captured) : std::nullopt;
}

bool isValidationLine(const QString& line)
{
    const Expressions& e = expressions();
    if (e.validSection && e.validSection->match(line).hasMatch())
        return true;
    return std::ranges::any_of(
        e.valMetric, [&line](const ValMetricExpression& pattern) { return pattern.expression.match(line).hasMatch(); });
}

// The training loss of every line that prints one, in order, the last maxLossPoints of them. A line the validation
// patterns read, or a section of fairseq's evaluation, is an evaluation, never a training point, whatever "train loss"
// it also prints. A point's step is what the log says of it: the line's own step field, else the count of a progress
// bar on the line or on the line just before it (a Trainer prints its loss dicts between the redraws of its bar), which
// only one loss line takes; a line without either claims no step (LossPointStep). A progress bar that redraws one step
// keeps one point for it, with its latest reading.
QList<TrainingMetric> extractLossPoints(const QString& text, const Clock& clock)
{
    const Expressions& e = expressions();
    QList<TrainingMetric> points;
    const QDateTime now = clock();
    std::optional<qint64> barBefore;
    qint64 stepless = 0;
    for (const QStringView view : TextRules::lines(text)) {
        if (TextRules::trimmed(view).isEmpty())
            continue;
        const QString line = view.toString();
        const std::optional<qint64> bar = lastInteger(e.progress, line);
        const std::optional<double> loss = isValidationLine(line) ? std::nullopt : lastCapture(e.trainLoss, line);
        if (!loss) {
            barBefore = bar;
            continue;
        }
        std::optional<qint64> step;
        if (e.step) {
            if (const auto stepText = group(e.step->match(line), 1))
                step = TextRules::readInt64(*stepText);
        }
        if (!step)
            step = bar ? bar : barBefore;
        barBefore.reset();
        if (!step) {
            points.append({LossPointStep::ofNumber(++stepless), now, *loss, 0, 0, 0});
            continue;
        }
        if (!points.isEmpty() && points.last().step == *step) {
            points.last().loss = *loss;
            continue;
        }
        points.append({*step, now, *loss, 0, 0, 0});
    }
    // Points without a step ahead of the first with one, in a log that says its steps: the tail began between
    // their progress bar and them, and passes that read the bar numbered them.
    const auto firstPrinted = std::ranges::find_if(points, LossPointStep::isPrinted);
    if (firstPrinted != points.end())
        points.erase(points.begin(), firstPrinted);
    if (points.size() > maxLossPoints)
        points.remove(0, points.size() - maxLossPoints);
    return points;
}

bool isWordCharacter(QChar c)
{
    return c.isLetter() || c.isMark() || c.isDigit() || c == u'_';
}

bool isBlankInLine(QChar c)
{
    return c.isSpace() && !TextRules::isLineBreak(c);
}

// Past blanks, quotes and opening brackets before `at` stands a ":" or "=": the value of a key, as
// in "loss: nan", "loss=NaN", "{'loss': nan}" or "grad: [nan, 1.0]".
bool isValueOfAKey(QStringView text, qsizetype at)
{
    constexpr QStringView skipped = u"'\"([{";
    qsizetype i = at;
    while (i > 0 && (isBlankInLine(text[i - 1]) || skipped.contains(text[i - 1])))
        --i;
    return i > 0 && (text[i - 1] == u':' || text[i - 1] == u'=');
}

// Past blanks after `end` the line ends, or a separator or closing mark follows: a figure printed as
// nan ("grad_norm nan", "loss nan | lr 0.1"). A following word makes it a word of a label ("number of
// nan iterations: 0"), a following ":" or "=" a key of its own.
bool endsAFigure(QStringView text, qsizetype end)
{
    constexpr QStringView closing = u",;|)]}'\"";
    qsizetype i = end;
    while (i < text.size() && isBlankInLine(text[i]))
        ++i;
    return i == text.size() || TextRules::isLineBreak(text[i]) || closing.contains(text[i]);
}

// "nan" standing as a reading: a word of its own (not inside "maintenance", "finance" or "nanogpt")
// that is a key's value or a figure, never a word of a label, which frameworks print on every line
// ("| number of nan iterations: 0 |") and which would mark healthy runs as stalled.
bool containsNaNReading(const QString& lower)
{
    constexpr QStringView nan = u"nan";
    for (qsizetype at = lower.indexOf(nan); at >= 0; at = lower.indexOf(nan, at + 1)) {
        const qsizetype after = at + nan.size();
        const bool wordBefore = at > 0 && isWordCharacter(lower[at - 1]);
        const bool wordAfter = after < lower.size() && isWordCharacter(lower[after]);
        if (!wordBefore && !wordAfter && (isValueOfAKey(lower, at) || endsAFigure(lower, after)))
            return true;
    }
    return false;
}

} // namespace

ParsedLogSignals parse(const QString& text, const Clock& clock)
{
    const Expressions& e = expressions();
    const QString lower = text.toLower();

    ParsedLogSignals result;
    result.status = TextRules::trimmed(text).isEmpty() ? RunStatus::idle : RunStatus::running;

    if (lower.contains(u"cuda out of memory") || lower.contains(u"out of memory")) {
        result.warnings.append(QStringLiteral("CUDA out-of-memory pattern detected"));
        result.status = RunStatus::failed;
    }
    if (lower.contains(u"traceback") || lower.contains(u"exception")) {
        result.warnings.append(QStringLiteral("Exception or traceback detected"));
        result.status = RunStatus::failed;
    }
    if (containsNaNReading(lower)) {
        if (result.status != RunStatus::failed)
            result.status = RunStatus::stalled;
        result.warnings.append(QStringLiteral("NaN pattern detected"));
    }
    if (lower.contains(u"nccl") && lower.contains(u"error")) {
        result.warnings.append(QStringLiteral("NCCL error pattern detected"));
        result.status = RunStatus::failed;
    }

    result.throughput = lastCapture(e.throughputPreferred, text);
    if (!result.throughput)
        result.throughput = lastCapture(e.throughputFallback, text);
    result.lossPoints = extractLossPoints(text, clock);
    // The latest training loss: an evaluation printed after it is a validation point, not the run's loss.
    result.loss = result.lossPoints.isEmpty() ? lastCapture(e.loss, text)
                                              : std::optional<double>(result.lossPoints.last().loss);
    result.hyperparameters = extractHyperparameters(text);
    result.datasetName = firstStringCapture(e.dataset, text);
    result.modelName = firstStringCapture(e.model, text);
    result.checkpointPath = firstStringCapture(e.checkpoint, text);
    result.valMetrics = extractValMetrics(text, clock);
    return result;
}

} // namespace kestrov::TrainingLogParser
