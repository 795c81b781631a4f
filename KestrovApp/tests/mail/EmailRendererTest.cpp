// The lab mail: its subject, its HTML against golden files (charts through a fixed seam, so no font is involved),
// its plain text, the blocks' rules, the real charts decoded, and the mail as a rich-text engine lays it out.
#include "mail/EmailRenderer.h"
#include "TestPaths.h"

#include "ai/AIInvoker.h"

#include "concurrent/ReadyFuture.h"

#include "support/AwaitResult.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::ScopedEnvironmentVariable;

namespace {

const QDateTime at = QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56), Qt::UTC);
const QString goldenFolder = QStringLiteral(KESTROV_SOURCE_DIR "/KestrovApp/tests/data/mail/");

LabDanthEvent event(LabDanthEventKind kind, LabDanthSeverity severity, bool withRun)
{
    LabDanthEvent out;
    out.id = QUuid(u"{11111111-2222-3333-4444-555555555555}"_s);
    out.kind = kind;
    out.serverName = u"gpu-lab-a"_s;
    if (withRun) {
        out.runID = QUuid(u"{00000000-0000-0000-0000-000000000001}"_s);
        out.runName = u"ana · train <v2>.py"_s;
        out.owner = u"ana"_s;
    }
    out.timestamp = at;
    out.severity = severity;
    out.title = u"Run failed"_s;
    out.summary = u"Exit 1 after <b>3h</b> & 12 min"_s;
    out.context = {{u"exitCode"_s, LabDanthEventValue::fromInt(1)}, {u"ratio"_s, LabDanthEventValue::fromDouble(0.5)}};
    return out;
}

RecorderLogPoint point(int second, const QString& phase, std::optional<double> tflops, std::optional<double> vramMB)
{
    RecorderLogPoint out;
    out.t = at.addSecs(second);
    out.phase = phase;
    if (tflops) {
        out.dcgm = DCGMSample{};
        out.dcgm->tflopsAchieved = tflops;
    }
    out.vramMB = vramMB;
    return out;
}

TrainingMetric metric(qint64 step, double loss)
{
    TrainingMetric out;
    out.step = step;
    out.loss = loss;
    return out;
}

// A run with every block's data.
TrainingRun richRun()
{
    TrainingRun run;
    run.id = QUuid(u"{00000000-0000-0000-0000-000000000001}"_s);
    run.name = u"ana · train <v2>.py"_s;
    run.serverName = u"gpu-lab-a"_s;
    run.framework = u"pytorch & lightning"_s;
    run.currentLoss = 0.123456;
    run.throughput = 1234.9;
    run.gpuUtilization = 87.9;
    run.vramUsedGB = 40.6;
    run.vramTotalGB = 80;
    run.powerDrawW = 301.7;
    run.dcgmTFLOPsAchieved = 412.4;
    run.dcgmTFLOPsPeak = 989.5;
    run.dcgmTensorActive = 1.3;
    run.dcgmFP32Active = -0.2;
    run.dcgmDRAMActive = 0.555;
    for (int i = 0; i < 11; ++i)
        run.hyperparameters.insert(u"p"_s + QChar(char16_t(u'k' - i)), u"<%1>"_s.arg(i));
    run.lastStackSample = StackFrame{u"MainThread"_s, {u"f1 <a>"_s, u"f2"_s, u"f3"_s, u"f4"_s, u"f5"_s, u"f6"_s}};
    run.logTail = u"step 1 loss <nan> & more"_s;
    run.metrics = {metric(1, 2.0), metric(2, 1.5)};
    run.recorderPoints = {point(0, u"snapshot"_s, 400, 40960), point(2, u"snapshot"_s, 410, 41984)};
    return run;
}

EmailRenderer::Ask answering(std::optional<QString> text)
{
    return [text](const QString&) { return readyFuture(text); };
}

EmailRenderer::Rendered
render(const LabDanthEvent& e, const std::optional<TrainingRun>& run, std::optional<QString> answer)
{
    const EmailRenderer::DrawChart fixed = [](EmailRenderer::Chart chart, const QList<QPointF>&) {
        return std::optional<QByteArray>(chart == EmailRenderer::Chart::tflops     ? "TFLOPS"
                                             : chart == EmailRenderer::Chart::loss ? "LOSS"
                                                                                   : "VRAM");
    };
    return test::awaitResult(EmailRenderer::render(e, run, answering(std::move(answer)), fixed))
        .value_or(EmailRenderer::Rendered{});
}

struct GoldenCase {
    const char* name;
    LabDanthEventKind kind;
    LabDanthSeverity severity;
    bool withRun;
    QString subject;
};

class EmailRendererGolden : public ::testing::TestWithParam<GoldenCase> { };

TEST_P(EmailRendererGolden, MatchesItsFile)
{
    const GoldenCase& c = GetParam();
    const EmailRenderer::Rendered mail
        = render(event(c.kind, c.severity, c.withRun), c.withRun ? std::optional(richRun()) : std::nullopt,
                 u"<p>The run stopped&nbsp;early.</p>"_s);
    EXPECT_EQ(mail.subject, c.subject);
    const QString path = goldenFolder + QString::fromLatin1(c.name) + u".html"_s;
    if (qEnvironmentVariableIsSet("KESTROV_WRITE_GOLDENS")) {
        ASSERT_TRUE(test::writeFile(path, mail.html.toUtf8()));
    }
    EXPECT_EQ(mail.html, QString::fromUtf8(test::readAll(path)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds,
    EmailRendererGolden,
    ::testing::Values(GoldenCase{"run-failed", LabDanthEventKind::runFailed, LabDanthSeverity::critical, true,
                                 u"[ORIV Danth] FAILED · ana · train <v2>.py"_s},
                      GoldenCase{"run-start", LabDanthEventKind::runStart, LabDanthSeverity::info, true,
                                 u"[ORIV Danth] Started · ana · train <v2>.py"_s},
                      GoldenCase{"milestone", LabDanthEventKind::snapshotMilestone, LabDanthSeverity::info, false,
                                 u"[ORIV Danth] Snapshot · gpu-lab-a"_s}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::erase(name, '-');
        return name;
    });

TEST(EmailRenderer, EscapesEventTextInTheHtmlAndLeavesItRawInTheText)
{
    const EmailRenderer::Rendered mail
        = render(event(LabDanthEventKind::runFailed, LabDanthSeverity::warning, false), std::nullopt, std::nullopt);
    EXPECT_TRUE(mail.html.contains(u"\n    Exit 1 after &lt;b&gt;3h&lt;/b&gt; &amp; 12 min\n"_s)) << "the header";
    EXPECT_TRUE(mail.html.contains(u"<p>Exit 1 after &lt;b&gt;3h&lt;/b&gt; &amp; 12 min</p>"_s)) << "the fallback";
    EXPECT_TRUE(mail.html.contains(u"\u26A0\uFE0E FAILED \u00B7 gpu-lab-a"_s));
    EXPECT_TRUE(mail.html.contains(u"&nbsp;\u00B7&nbsp; \u2014\n"_s)) << "no owner";
    EXPECT_EQ(mail.text,
              u"FAILED \u2014 gpu-lab-a\n2024-05-01T12:34:56Z\n\nExit 1 after <b>3h</b> & 12 min\n\n"
              u"Exit 1 after &lt;b&gt;3h&lt;/b&gt; &amp; 12 min"_s);
}

TEST(EmailRenderer, TheTextBodyDropsTagsAndNonBreakingSpaces)
{
    const EmailRenderer::Rendered mail = render(event(LabDanthEventKind::runStart, LabDanthSeverity::info, true),
                                                std::nullopt, u"<p>two&nbsp;words &amp; <b>more</b></p>"_s);
    EXPECT_TRUE(mail.text.endsWith(u"\n\ntwo words &amp; more"_s)) << qPrintable(mail.text);
    EXPECT_TRUE(mail.html.contains(u"<p>two&nbsp;words &amp; <b>more</b></p>"_s));
}

TEST(EmailRenderer, TheAiAnswerIsSanitisedAndAnEmptyOneStays)
{
    const EmailRenderer::Rendered hostile = render(event(LabDanthEventKind::runStart, LabDanthSeverity::info, false),
                                                   std::nullopt, u"<p>ok<script>steal()</script></p>"_s);
    EXPECT_TRUE(hostile.html.contains(u"<p>ok</p>"_s));
    EXPECT_FALSE(hostile.html.contains(u"steal"_s));
    const EmailRenderer::Rendered empty
        = render(event(LabDanthEventKind::runStart, LabDanthSeverity::info, false), std::nullopt, u""_s);
    EXPECT_TRUE(empty.html.contains(u"color: #1f2328;\">\n  \n</div>"_s));
    EXPECT_FALSE(empty.html.contains(u"Exit 1"_s.append(u"</p>"_s)));
}

TEST(EmailRenderer, ShowsEightHyperparametersAndTheLast2500CharactersOfTheTail)
{
    TrainingRun run = richRun();
    run.logTail = QString(7500, u'a') + QString(2500, u'b');
    const EmailRenderer::Rendered mail
        = render(event(LabDanthEventKind::runFailed, LabDanthSeverity::critical, true), run, u"x"_s);
    for (const char16_t name : {u'a', u'd', u'h'})
        EXPECT_TRUE(mail.html.contains(u">p"_s + QChar(name) + u"</td>"_s)) << char(name);
    for (const char16_t name : {u'i', u'j', u'k'})
        EXPECT_FALSE(mail.html.contains(u">p"_s + QChar(name) + u"</td>"_s)) << char(name);
    EXPECT_TRUE(mail.html.contains(u"max-height: 320px;\">"_s + QString(2500, u'b') + u"</pre>"_s));
    EXPECT_FALSE(mail.html.contains(u"a</pre>"_s));

    run.logTail.clear();
    EXPECT_FALSE(render(event(LabDanthEventKind::runFailed, LabDanthSeverity::critical, true), run, u"x"_s)
                     .html.contains(u"Log tail"_s));
}

TEST(EmailRenderer, RooflineBarsHoldTheirWidthButNotTheirLabels)
{
    const QString html
        = render(event(LabDanthEventKind::runStart, LabDanthSeverity::info, true), richRun(), u"x"_s).html;
    EXPECT_TRUE(html.contains(u"Compute roofline \u00B7 42% of peak"_s));
    EXPECT_TRUE(html.contains(u"<div style=\"width: 100%; height: 100%; background: #1f883d;\"></div></div>\n"
                              u"  <div style=\"width: 40px; text-align: right;\">130%</div>"_s));
    EXPECT_TRUE(html.contains(u"<div style=\"width: 0%; height: 100%; background: #bf8700;\"></div></div>\n"
                              u"  <div style=\"width: 40px; text-align: right;\">-20%</div>"_s));
    EXPECT_TRUE(html.contains(u"width: 56%; height: 100%; background: #0969da;"_s)) << "55.5 rounds away from zero";

    TrainingRun noPeak = richRun();
    noPeak.dcgmTFLOPsPeak = 0;
    EXPECT_FALSE(render(event(LabDanthEventKind::runStart, LabDanthSeverity::info, true), noPeak, u"x"_s)
                     .html.contains(u"roofline"_s));
}

TEST(EmailRenderer, AFigureWithoutAWholeValuePrintsADash)
{
    TrainingRun run = richRun();
    run.gpuUtilization = std::nan("");
    run.powerDrawW = 1e300;
    const std::optional<TrainingRun> given = run;
    const QString fallback = EmailRenderer::fallbackNarrative(
        event(LabDanthEventKind::runFailed, LabDanthSeverity::critical, true), given);
    EXPECT_TRUE(fallback.contains(u"Telemetry: GPU \u2014%, VRAM 40/80 GB, throughput 1234.</p>"_s))
        << qPrintable(fallback);
    const QString html
        = render(event(LabDanthEventKind::runFailed, LabDanthSeverity::critical, true), run, u"x"_s).html;
    EXPECT_TRUE(html.contains(u"\u2014% \u00B7 \u2014 W"_s));
}

TEST(EmailRenderer, ThePromptEndsWithTheSortedEventJson)
{
    LabDanthEvent e = event(LabDanthEventKind::runFailed, LabDanthSeverity::critical, true);
    e.context.insert(u"bad"_s, LabDanthEventValue::fromDouble(std::nan("")));
    const QString prompt = EmailRenderer::prompt(e, richRun());
    const qsizetype start = prompt.indexOf(u"Event JSON:\n\n"_s);
    ASSERT_GE(start, 0);
    const QString json = prompt.sliced(start + 13);
    EXPECT_TRUE(
        json.startsWith(uR"({"context":{"bad":null,"exitCode":1,"ratio":0.5},"kind":"runFailed","owner":"ana",)"_s))
        << qPrintable(json);
    const QJsonObject back = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(back.value(u"timestamp"_s).toString(), u"2024-05-01T12:34:56Z"_s);
    EXPECT_EQ(back.value(u"run"_s).toObject().value(u"lastStack"_s).toObject().value(u"thread"_s).toString(),
              u"MainThread"_s);
    EXPECT_TRUE(prompt.startsWith(u"You are writing the narrative paragraph for a LAB DANTH alert email."_s));
}

TEST(EmailRenderer, ChartPointsFollowTheirFilters)
{
    TrainingRun run;
    run.recorderPoints = {point(0, u"snapshot"_s, 400, 40960), point(1, u"exit"_s, 999, 99999),
                          point(2, u"snapshot"_s, std::nullopt, std::nullopt)};
    run.metrics = {metric(1, 0), metric(2, -1), metric(3, std::nan("")), metric(4, 0.5), metric(5, 0.25)};
    const double t0 = double(at.toSecsSinceEpoch());
    EXPECT_EQ(EmailRenderer::chartPoints(EmailRenderer::Chart::tflops, run), QList<QPointF>{QPointF(t0, 400)});
    EXPECT_EQ(EmailRenderer::chartPoints(EmailRenderer::Chart::vram, run), QList<QPointF>{QPointF(t0, 40)});
    EXPECT_EQ(EmailRenderer::chartPoints(EmailRenderer::Chart::loss, run), (QList<QPointF>{{4, 0.5}, {5, 0.25}}));
}

// The Base64 PNGs of the mail's images, decoded.
QList<QImage> images(const QString& html)
{
    const QString marker = u"src=\"data:image/png;base64,"_s;
    QList<QImage> out;
    for (qsizetype from = html.indexOf(marker); from >= 0; from = html.indexOf(marker, from)) {
        from += marker.size();
        const QByteArray base64 = html.sliced(from, html.indexOf(u'"', from) - from).toLatin1();
        EXPECT_FALSE(base64.contains('\n'));
        out << QImage::fromData(QByteArray::fromBase64(base64), "PNG");
    }
    return out;
}

TEST(EmailRenderer, DrawsTheRealChartsAt1248By408AndLeavesOutThoseWithTooFewPoints)
{
    TrainingRun run = richRun();
    run.recorderPoints = {point(0, u"snapshot"_s, 400, 40960)};
    const auto mail = [&](LabDanthEventKind kind) {
        const LabDanthEvent e = event(kind, LabDanthSeverity::info, true);
        return test::awaitResult(EmailRenderer::render(e, run, answering(u"x"_s))).value_or(EmailRenderer::Rendered{});
    };
    // A completed run: TFLOPS from its one snapshot point, and the loss.
    const EmailRenderer::Rendered completed = mail(LabDanthEventKind::runCompleted);
    const QList<QImage> both = images(completed.html);
    ASSERT_EQ(both.size(), 2);
    for (const QImage& image : both)
        EXPECT_EQ(image.size(), QSize(1248, 408));
    EXPECT_TRUE(completed.html.contains(u"alt=\"Achieved TFLOPS\""_s));
    // A failed run: the loss, and no VRAM chart from one point, until a second comes.
    EXPECT_EQ(images(mail(LabDanthEventKind::runFailed).html).size(), 1);
    run.recorderPoints << point(5, u"snapshot"_s, std::nullopt, 20480);
    const EmailRenderer::Rendered failed = mail(LabDanthEventKind::runFailed);
    EXPECT_EQ(images(failed.html).size(), 2);
    EXPECT_TRUE(failed.html.contains(u"alt=\"VRAM (GB)\""_s));
}

} // namespace

namespace {

// The render as the mailer runs it, with the lab's stand-in claude (or none) in a folder of the test's own.
class EmailRendererTool : public ::testing::Test {
protected:
    std::optional<EmailRenderer::Rendered> renderWith(bool installed)
    {
        const QString folder = m_dir.path() + u'/';
        if (installed) {
            EXPECT_TRUE(
                QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/testlab/standins/claude"), folder + u"claude"_s));
        }
        const EmailRenderer::Ask ask = [folder](const QString& prompt) { return AIInvoker::invoke(prompt, {folder}); };
        return test::awaitResult(
            EmailRenderer::render(event(LabDanthEventKind::runStart, LabDanthSeverity::info, false), std::nullopt, ask),
            30000);
    }

    QTemporaryDir m_dir;
    ScopedEnvironmentVariable m_mode{"KESTROV_CLAUDE_MODE", std::nullopt};
    ScopedEnvironmentVariable m_answer{"KESTROV_CLAUDE_ANSWER", QByteArray("<p>Started &amp; <b>healthy</b>.</p>")};
};

TEST_F(EmailRendererTool, TheToolsAnswerIsTheNarrative)
{
    const std::optional<EmailRenderer::Rendered> mail = renderWith(true);
    ASSERT_TRUE(mail.has_value());
    EXPECT_TRUE(mail->html.contains(u"\n  <p>Started &amp; <b>healthy</b>.</p>\n"_s));
    EXPECT_TRUE(mail->text.endsWith(u"\n\nStarted &amp; healthy."_s));
}

TEST_F(EmailRendererTool, AnEmptyAnswerStaysEmpty)
{
    ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", QByteArray("empty"));
    const std::optional<EmailRenderer::Rendered> mail = renderWith(true);
    ASSERT_TRUE(mail.has_value());
    EXPECT_TRUE(mail->html.contains(u"color: #1f2328;\">\n  \n</div>"_s));
    EXPECT_TRUE(mail->text.endsWith(u"12 min\n\n"_s));
}

TEST_F(EmailRendererTool, WithoutAToolTheSummaryStandsIn)
{
    const std::optional<EmailRenderer::Rendered> mail = renderWith(false);
    ASSERT_TRUE(mail.has_value());
    EXPECT_TRUE(mail->html.contains(u"\n  <p>Exit 1 after &lt;b&gt;3h&lt;/b&gt; &amp; 12 min</p>\n"_s));
}

// The mail laid out and painted by a rich-text engine, with the AI's narrative written to cover the rest of the
// mail: every block outside the narrative keeps its own place, and every chart is painted whole.
// Words only the narrative carries, to tell its blocks from the mail's.
const QString marker = u"NARRATIVEWORDS"_s;
const QColor chartColour(255, 0, 255);
const QSize chartSize(600, 120);
constexpr int mailWidth = 680;

// Every chart a plain block of one colour, so that what covers any of it shows.
std::optional<QByteArray> solidChart(EmailRenderer::Chart, const QList<QPointF>&)
{
    QImage image(chartSize, QImage::Format_RGB32);
    image.fill(chartColour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The mail's HTML in a document as wide as the mail, with its inline images as the document's resources.
std::unique_ptr<QTextDocument> laidOut(const QString& html)
{
    auto document = std::make_unique<QTextDocument>();
    static const QRegularExpression inline_(uR"re(src="(data:image/png;base64,([^"]+))")re"_s);
    for (auto it = inline_.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        document->addResource(QTextDocument::ImageResource, QUrl(found.captured(1)),
                              QImage::fromData(QByteArray::fromBase64(found.captured(2).toLatin1()), "PNG"));
    }
    document->setHtml(html);
    document->setTextWidth(mailWidth);
    return document;
}

bool holdsImage(const QTextBlock& block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            return true;
    }
    return false;
}

struct Layout {
    QRectF narrative; // every block of the narrative
    QList<QRectF> figures; // every other block that shows something
    QList<QRectF> charts;
};

Layout layoutOf(QTextDocument& document)
{
    Layout layout;
    bool inNarrative = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = document.documentLayout()->blockBoundingRect(block);
        // The narrative is every block from the first that carries its words to the last.
        if (block.text().contains(marker)) {
            layout.narrative = layout.narrative.isNull() ? rect : layout.narrative.united(rect);
            inNarrative = !block.text().contains(u"END"_s + marker);
            continue;
        }
        if (inNarrative) {
            layout.narrative = layout.narrative.united(rect);
            continue;
        }
        if (holdsImage(block))
            layout.charts.append(rect);
        if (!block.text().trimmed().isEmpty() || holdsImage(block))
            layout.figures.append(rect);
    }
    return layout;
}

struct HostileCase {
    const char* name;
    QString narrative;
};

class HostileNarrative : public ::testing::TestWithParam<HostileCase> { };

TEST_P(HostileNarrative, EveryFigureOfTheMailStaysInViewOutsideTheNarrative)
{
    const EmailRenderer::Rendered mail
        = test::awaitResult(EmailRenderer::render(
                                event(LabDanthEventKind::runFailed, LabDanthSeverity::critical, true), richRun(),
                                [](const QString&) { return readyFuture(std::optional(GetParam().narrative)); },
                                solidChart))
              .value_or(EmailRenderer::Rendered{});
    ASSERT_TRUE(mail.html.contains(marker));
    const std::unique_ptr<QTextDocument> document = laidOut(mail.html);
    const Layout layout = layoutOf(*document);
    ASSERT_FALSE(layout.narrative.isNull());
    ASSERT_EQ(layout.charts.size(), 2);
    ASSERT_GE(layout.figures.size(), 10);

    const QSizeF whole = document->size();
    for (const QRectF& figure : layout.figures) {
        EXPECT_FALSE(figure.intersects(layout.narrative))
            << "a figure at " << figure.y() << " lies under the narrative " << layout.narrative.y() << "-"
            << layout.narrative.bottom();
        EXPECT_GE(figure.top(), 0);
        EXPECT_LE(figure.bottom(), whole.height());
    }
    // The narrative stays about as large as its words.
    EXPECT_LT(layout.narrative.height(), 400);

    // Painted, every pixel of every chart is still its own colour: nothing lies over any of them.
    QImage page(whole.toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        document->drawContents(&painter);
    }
    qsizetype shown = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            shown += page.pixelColor(x, y) == chartColour ? 1 : 0;
    }
    EXPECT_EQ(shown, layout.charts.size() * chartSize.width() * chartSize.height());
}

INSTANTIATE_TEST_SUITE_P(
    Narratives,
    HostileNarrative,
    ::testing::Values(
        HostileCase{"PulledUpOverTheCharts",
                    u"<div style=\"margin-top:-900px;margin-bottom:-900px;background-color:#000000;color:#000000\">"_s
                        + marker + u" END"_s + marker + u"</div>"_s},
        HostileCase{"PushedDownOverTheTables",
                    u"<p style=\"margin-bottom:-2000px;background-color:#000000\">"_s + marker + u" END"_s + marker
                        + u"</p>"_s},
        HostileCase{"GiantBlock",
                    u"<div style=\"font-size:900px;line-height:40;padding:3000px;margin:0 0 -5000px 0\">"_s + marker
                        + u" END"_s + marker + u"</div>"_s},
        HostileCase{"BackgroundOnly",
                    u"<p style=\"background-color: black; margin-top: -400px; margin-left: -60px\">"_s + marker
                        + u" END"_s + marker + u"</p>"_s}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
