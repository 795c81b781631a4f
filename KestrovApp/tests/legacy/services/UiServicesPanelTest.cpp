// The services panel's views as widgets: what a row shows in flight and at rest, what its presses hand on, the
// tooltip of its plain parts, the gutter's context menu, the log strip, the model chip and the toast.
#include "QtPrinting.h"

#include "design/components/ODDot.h"
#include "design/tokens/SystemPalette.h"
#include "legacy/services/ServicePanelSamples.h"
#include "screens/legacy/MiddleElidedText.h"
#include "screens/legacy/services/GatewayModelChip.h"
#include "screens/legacy/services/SelectableLine.h"
#include "screens/legacy/services/ServiceActionGutter.h"
#include "screens/legacy/services/ServiceLogStrip.h"
#include "screens/legacy/services/ServiceRowView.h"
#include "screens/legacy/services/ServiceToastView.h"
#include "screens/legacy/services/ServicesPanelFigures.h"
#include "screens/processes/ODProcessSpinner.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::ServicePanelSamples;
namespace Figures = kestrov::ServicesPanelFigures;
using State = ServiceStatus::State;

namespace {

const QList<GatewayModel> models{
    {QStringLiteral("claude-quarn-kimi"), GatewayModelGroup::quarn, QStringLiteral("quarn-kimi")},
    {QStringLiteral("qwen2.5-coder:7b"), GatewayModelGroup::ollama, QStringLiteral("qwen2.5-coder:7b")},
};

// A row with its callbacks recorded, laid out at a panel's width.
class UiServicesPanel : public ::testing::Test {
protected:
    std::unique_ptr<ServiceRowView> make(const ServiceRow& row,
                                         bool inFlight,
                                         const QStringList& lines = {},
                                         std::optional<ServiceRowView::GatewayPicker> picker = std::nullopt)
    {
        auto view = std::make_unique<ServiceRowView>(
            row, inFlight, lines, std::move(picker), [this](const ServiceAction& action) { actions << action; },
            [this] { ++inspections; });
        view->resize(520, view->sizeHint().height());
        view->show();
        return view;
    }

    ServiceRowView::GatewayPicker picker()
    {
        return {models, QStringLiteral("claude-quarn-kimi"), [this](const GatewayModel& model) { chosen << model; }};
    }

    // The tooltip shown when the pointer rests over the middle of `widget`.
    static QString hoverText(QWidget* widget)
    {
        const QPoint centre = widget->rect().center();
        QHelpEvent help(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
        QCoreApplication::sendEvent(widget, &help);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    }

    QList<ServiceAction> actions;
    QList<GatewayModel> chosen;
    int inspections = 0;
};

TEST_F(UiServicesPanel, ARowInFlightShowsItsWorkAndNoChip)
{
    const auto view = make(row(localJob(), State::up, QStringLiteral("12 turns")), true,
                           {QStringLiteral("stopping com.orvane.sondrel")}, picker());
    EXPECT_EQ(view->findChild<ODDot*>(QStringLiteral("statusDot"))->value().color, Figures::dotColor(State::up, true));
    EXPECT_NEAR(Figures::dotColor(State::up, true).alphaF(), 0.55, 0.005);
    EXPECT_EQ(view->findChild<MiddleElidedText*>(QStringLiteral("summaryText"))->text(), u"working...");
    EXPECT_NE(view->findChild<ODProcessSpinner*>(QStringLiteral("gutterSpinner")), nullptr);
    EXPECT_EQ(view->findChild<QToolButton*>(QStringLiteral("gutterButton")), nullptr);
    EXPECT_EQ(view->findChild<GatewayModelChip*>(), nullptr);
    auto* header = view->findChild<QLabel*>(QStringLiteral("stripHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), u"live logs");
    EXPECT_EQ(header->palette().color(QPalette::WindowText), Figures::accent());
}

TEST_F(UiServicesPanel, ARowAtRestShowsItsSummaryChipAndButton)
{
    const auto view
        = make(row(localJob(), State::up, QStringLiteral("12 turns")), false, {QStringLiteral("stopped")}, picker());
    EXPECT_EQ(view->findChild<ODDot*>(QStringLiteral("statusDot"))->value().color, SystemPalette::green);
    EXPECT_EQ(view->findChild<MiddleElidedText*>(QStringLiteral("summaryText"))->text(), u"12 turns");
    auto* chip = view->findChild<GatewayModelChip*>();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->label(), u"quarn-kimi");
    EXPECT_EQ(chip->accessibleName(), u"Claude model: quarn-kimi");
    EXPECT_LE(chip->width(), GatewayModelChip::maximumChipWidth);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("stripHeader"))->text(), u"last action");
    auto* button = view->findChild<QToolButton*>(QStringLiteral("gutterButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].label, u"Stop");
    QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("inspectLogsButton")), Qt::LeftButton);
    EXPECT_EQ(inspections, 1);
}

TEST_F(UiServicesPanel, ChipMenuHasTitledSectionsAndHandsTheChoiceOn)
{
    const auto view = make(row(localJob(), State::up), false, {}, picker());
    auto* menu = view->findChild<GatewayModelChip*>()->menu();
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Quarn GPU", "✓ quarn-kimi", "Local Ollama", "   qwen2.5-coder:7b"}));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    menu->actions()[3]->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0], models[1]);
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(UiServicesPanel, NoChipWithoutModels)
{
    auto empty = picker();
    empty.models.clear();
    const auto view = make(row(localJob(), State::up), false, {}, empty);
    EXPECT_EQ(view->findChild<GatewayModelChip*>(), nullptr);
}

TEST_F(UiServicesPanel, AStateWithoutActionShowsThePlaceholder)
{
    const auto view = make(row(bare(), State::up), false);
    EXPECT_EQ(view->gutter()->gutter().presentation, GutterPresentation::placeholder());
    EXPECT_EQ(view->gutter()->findChild<QWidget*>(), nullptr); // drawn, nothing to announce
    EXPECT_EQ(view->gutter()->width(), 44);
    // Without logs an empty area holds the inspect button's place.
    auto* space = view->findChild<QWidget*>(QStringLiteral("inspectLogsSpace"));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->size(), QSize(34, 22));
    EXPECT_EQ(view->findChild<QToolButton*>(QStringLiteral("inspectLogsButton")), nullptr);
}

TEST_F(UiServicesPanel, ClickingTheNameHandsOnAnOpenAction)
{
    const auto view = make(row(localJob(), State::up), false);
    auto* link = view->findChild<QPushButton*>(QStringLiteral("serviceNameLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(hoverText(link), u"Open http://127.0.0.1:8767/");
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].label, u"Open");
    EXPECT_TRUE(actions[0].showWhen.isEmpty());
    EXPECT_TRUE(actions[0].isPrimary);
    EXPECT_EQ(actions[0].command, ServiceCommand::openURL(*localJob().clientURL));

    const auto plain = make(row(bare(), State::up), false);
    EXPECT_EQ(plain->findChild<QPushButton*>(QStringLiteral("serviceNameLink")), nullptr);
    EXPECT_EQ(plain->findChild<QLabel*>(QStringLiteral("serviceName"))->text(), u"vllm");
}

TEST_F(UiServicesPanel, TheStatusErrorIsTheTooltipOfThePlainParts)
{
    const auto view = make(row(localJob(), State::down, QStringLiteral("stale"), QStringLiteral("HTTP 502")), false);
    EXPECT_EQ(hoverText(view->findChild<ODDot*>(QStringLiteral("statusDot"))), u"HTTP 502");
    EXPECT_EQ(hoverText(view->findChild<MiddleElidedText*>(QStringLiteral("summaryText"))), u"HTTP 502");
    EXPECT_EQ(hoverText(view->findChild<QToolButton*>(QStringLiteral("gutterButton"))), u"Start sondrel");

    const auto healthy = make(row(localJob(), State::up, QStringLiteral("12 turns")), false);
    EXPECT_EQ(hoverText(healthy->findChild<ODDot*>(QStringLiteral("statusDot"))), u"sondrel");
}

TEST_F(UiServicesPanel, ContextMenuOffersTheOtherActionsMarkingTheDestructiveOne)
{
    const auto view = make(row(localJob(), State::up), false);
    auto* button = view->findChild<QToolButton*>(QStringLiteral("gutterButton"));
    EXPECT_EQ(button->toolTip(), u"Stop sondrel — right-click for Restart/Kill");
    EXPECT_EQ(button->accessibleName(), u"Stop sondrel");
    EXPECT_EQ(button->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> entries = button->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), u"Restart");
    EXPECT_FALSE(entries[0]->property("destructive").toBool());
    EXPECT_EQ(entries[1]->text(), u"Kill");
    EXPECT_TRUE(entries[1]->property("destructive").toBool());
    entries[1]->trigger();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].command.kind, ServiceCommand::Kind::killLocalAgent);

    const auto single = make(row(localJob(), State::down), false);
    EXPECT_TRUE(single->findChild<QToolButton*>(QStringLiteral("gutterButton"))->actions().isEmpty());
}

TEST_F(UiServicesPanel, NoStripWithoutLinesAndOnlyTheNewestEight)
{
    const auto quiet = make(row(localJob(), State::up), false);
    EXPECT_EQ(quiet->findChild<ServiceLogStrip*>(), nullptr);

    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const auto busy = make(row(localJob(), State::up), false, lines);
    const QList<SelectableLine*> shown = busy->findChildren<SelectableLine*>(QStringLiteral("stripLine"));
    ASSERT_EQ(shown.size(), 8);
    EXPECT_EQ(shown.first()->fullText(), u"line 5");
    EXPECT_EQ(shown.last()->fullText(), u"line 12");
    EXPECT_TRUE(shown.first()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(UiServicesPanel, MarkupFromOutsideIsShownLiterally)
{
    const QString markup = QStringLiteral("<b>12</b> turns <img src=\"file:///etc/passwd\">");
    const auto view = make(row(localJob(), State::down, markup, QStringLiteral("<h1>refused</h1>")), false,
                           {QStringLiteral("<i>log</i>")});
    EXPECT_EQ(view->findChild<MiddleElidedText*>(QStringLiteral("summaryText"))->text(), markup);
    EXPECT_TRUE(hoverText(view->findChild<ODDot*>(QStringLiteral("statusDot"))).contains(u"&lt;h1&gt;refused"));
    EXPECT_EQ(view->findChild<SelectableLine*>(QStringLiteral("stripLine"))->fullText(), u"<i>log</i>");
    // Every label that shows text (not a symbol) shows it as plain text.
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && label->objectName() != u"qtooltip_label") {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
}

TEST_F(UiServicesPanel, TheToastShowsItsMessagePlainlyAndHandsOnTheDismissal)
{
    int dismissed = 0;
    ServiceToastView toast({QStringLiteral("<b>Stop</b> failed: exit 1"), true}, [&] { ++dismissed; });
    toast.show();
    auto* message = toast.findChild<QLabel*>(QStringLiteral("toastMessage"));
    EXPECT_EQ(message->text(), u"<b>Stop</b> failed: exit 1");
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_TRUE(message->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_LE(message->maximumHeight(), message->fontMetrics().lineSpacing() * 3);
    auto* close = toast.findChild<QToolButton*>(QStringLiteral("toastDismiss"));
    EXPECT_EQ(close->accessibleName(), u"Dismiss");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
}

} // namespace
