// The unknown-ports list as a widget, driven by a scripted classifier: the header, a run and its
// button, a second press during a run, and what success and failure do to the labels.
#include "QtPrinting.h"

#include "screens/legacy/ConfidenceChip.h"
#include "screens/legacy/MiddleElidedText.h"
#include "screens/legacy/UnknownPortsDisclosure.h"

#include <QFrame>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace kestrov;
using Classification = PortClassifierClient::Classification;
using ClassifyError = PortClassifierClient::ClassifyError;

namespace {

// A classifier whose answers the test gives when it likes.
class ScriptedClassifier {
public:
    UnknownPortsDisclosure::Classify classify()
    {
        return [this](const QList<DiscoveredService>& ports) {
            calls.append(ports);
            promises.append(std::make_shared<QPromise<PortClassifierClient::Outcome>>());
            promises.last()->start();
            return promises.last()->future();
        };
    }

    void answer(const PortClassifierClient::Outcome& outcome)
    {
        promises.last()->addResult(outcome);
        promises.last()->finish();
        QCoreApplication::processEvents();
    }

    QList<QList<DiscoveredService>> calls;
    QList<std::shared_ptr<QPromise<PortClassifierClient::Outcome>>> promises;
};

const QList<DiscoveredService> ports{
    {8000, QStringLiteral("python"), 4711, std::nullopt, QStringLiteral("python -m vllm.entrypoints.openai"),
     QStringLiteral("nerith"), std::nullopt},
    {6006, QStringLiteral("tensorboard"), 812, std::nullopt, std::nullopt, QStringLiteral("0"),
     QStringLiteral("HTTP 200\nTensorBoard")},
};

PortClassifierClient::Classifications labelled(const QString& label)
{
    return {{8000, Classification{8000, "inference", label, "High", "vllm in argv"}}};
}

class UiUnknownPorts : public ::testing::Test {
protected:
    QWidget* row(const QString& id) { return list.findChild<QWidget*>(QStringLiteral("unknownPort-") + id); }
    QString labelOf(const QString& id)
    {
        auto* label = row(id)->findChild<MiddleElidedText*>(QStringLiteral("portLabel"));
        return label ? label->text() : QString();
    }
    QPushButton* button() { return list.findChild<QPushButton*>(QStringLiteral("identifyButton")); }

    ScriptedClassifier classifier;
    UnknownPortsDisclosure list{ports, classifier.classify()};
};

TEST_F(UiUnknownPorts, ShowsTheCountAndOneRowPerPort)
{
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("unknownPortsCount"))->text(), u"2");
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("unknownPortsTitle"))->text(), u"Unknown ports");
    EXPECT_LE(list.findChild<QScrollArea*>(QStringLiteral("unknownPortsList"))->maximumHeight(), 140);
    ASSERT_TRUE(row(ports[0].id()));
    EXPECT_EQ(row(ports[0].id())->findChild<QLabel*>(QStringLiteral("portUser"))->text(), u"· nerith");
    EXPECT_EQ(row(ports[0].id())->findChild<MiddleElidedText*>(QStringLiteral("portDetail"))->text(),
              u"python -m vllm.entrypoints.openai");
    // User "0" is left out; the probe stands on one line and is the row's tip.
    EXPECT_FALSE(row(ports[1].id())->findChild<QLabel*>(QStringLiteral("portUser")));
    EXPECT_EQ(row(ports[1].id())->findChild<MiddleElidedText*>(QStringLiteral("portDetail"))->text(),
              u"HTTP 200 · TensorBoard");
    EXPECT_TRUE(row(ports[1].id())->toolTip().contains(u"TensorBoard"));
    EXPECT_EQ(button()->text(), u"Identify with AI");
}

TEST_F(UiUnknownPorts, ARunDisablesTheButtonAndASecondPressDoesNothing)
{
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_TRUE(list.isClassifying());
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(button()->text(), u"Identifying…");
    EXPECT_FALSE(list.findChild<QWidget*>(QStringLiteral("identifySpinner"))->isHidden());
    list.runClassification();
    ASSERT_EQ(classifier.calls.size(), 1);
    EXPECT_EQ(classifier.calls.first(), ports);

    classifier.answer(labelled(QStringLiteral("vLLM server")));
    EXPECT_FALSE(list.isClassifying());
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_TRUE(list.findChild<QWidget*>(QStringLiteral("identifySpinner"))->isHidden());
    EXPECT_EQ(labelOf(ports[0].id()), u"vLLM server");
    auto* chip = row(ports[0].id())->findChild<ConfidenceChip*>(QStringLiteral("confidenceChip"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), u"high");
    EXPECT_EQ(row(ports[0].id())->toolTip(), u"vllm in argv");
    EXPECT_TRUE(labelOf(ports[1].id()).isEmpty());
}

TEST_F(UiUnknownPorts, AFailureKeepsTheEarlierLabelsAndShowsItsError)
{
    list.runClassification();
    classifier.answer(labelled(QStringLiteral("vLLM server")));
    list.runClassification();
    const ClassifyError error{
        ClassifyError::Kind::httpError, {}, 502, QStringLiteral("<b>bad gateway</b>"), {}, {}, {}};
    classifier.answer(std::unexpected(error));

    EXPECT_EQ(labelOf(ports[0].id()), u"vLLM server");
    auto* box = list.findChild<QFrame*>(QStringLiteral("classifyErrorBox"));
    EXPECT_FALSE(box->isHidden());
    auto* text = list.findChild<QLabel*>(QStringLiteral("classifyErrorText"));
    EXPECT_EQ(text->text(), u"HTTP 502: <b>bad gateway</b>");
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The next run clears the error at its start.
    list.runClassification();
    EXPECT_TRUE(box->isHidden());
}

TEST_F(UiUnknownPorts, ASuccessReplacesEveryLabel)
{
    list.runClassification();
    classifier.answer(labelled(QStringLiteral("vLLM server")));
    list.runClassification();
    classifier.answer(PortClassifierClient::Classifications{
        {6006, Classification{6006, "dashboard", "TensorBoard", "maybe", "banner"}}});
    EXPECT_TRUE(labelOf(ports[0].id()).isEmpty());
    EXPECT_EQ(labelOf(ports[1].id()), u"TensorBoard");
    EXPECT_EQ(list.classifications().keys(), QList<qint64>{6006});
}

TEST_F(UiUnknownPorts, AnAnswerAfterTheListIsGoneIsDropped)
{
    ScriptedClassifier late;
    auto* gone = new UnknownPortsDisclosure(ports, late.classify());
    gone->runClassification();
    delete gone;
    late.answer(labelled(QStringLiteral("too late")));
    SUCCEED();
}

TEST_F(UiUnknownPorts, CollapsingHidesTheContent)
{
    list.show();
    EXPECT_TRUE(list.findChild<QPushButton*>(QStringLiteral("identifyButton"))->isVisible());
    list.setExpanded(false);
    EXPECT_FALSE(list.findChild<QPushButton*>(QStringLiteral("identifyButton"))->isVisible());
}

} // namespace
