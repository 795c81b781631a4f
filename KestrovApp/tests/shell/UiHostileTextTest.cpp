// Every screen, detail sheet and popover view over a snapshot whose every text is markup: no label and no tooltip
// reads a text from a server as rich text, which could load pictures and files named in it.
#include "QtPrinting.h"
#include "shell/ShellWorld.h"
#include "support/HostileSnapshot.h"

#include "sample/SampleData.h"
#include "screens/dashboard/ODDashKPIKind.h"
#include "screens/dashboard/ODDashboardScreen.h"
#include "screens/hardware/ODHardwareScreen.h"
#include "screens/processes/ODProcessesScreen.h"
#include "screens/runs/ODRunsScreen.h"
#include "shell/MainWindow.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "shell/popover/MenuBarStatusView.h"
#include "shell/popover/MenuGPUOverview.h"
#include "shell/popover/MenuPopoverViews.h"
#include "shell/popover/MenuTabButton.h"
#include "stage/AppRouter.h"
#include "store/TelemetryStore.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

bool readsAsRichText(const QLabel& label)
{
    switch (label.textFormat()) {
    case Qt::PlainText:
        return false;
    case Qt::AutoText:
        return Qt::mightBeRichText(label.text());
    default:
        return true;
    }
}

QString describe(const QWidget* widget)
{
    QStringList chain;
    for (const QObject* object = widget; object; object = object->parent()) {
        const QString name = object->objectName();
        chain.prepend(QString::fromLatin1(object->metaObject()->className())
                      + (name.isEmpty() ? QString() : u'#' + name));
    }
    return chain.join(u" > "_s);
}

// The outside markup still raw in a text: escaped, it no longer holds "<img".
bool holdsMarkup(const QString& text)
{
    return text.contains(u"<img"_s);
}

// Every widget there is, shown or not, that would read outside markup as rich text: in its tooltip or, for a
// label, in its text.
QStringList richOutsideText()
{
    QStringList found;
    for (QWidget* widget : QApplication::allWidgets()) {
        const QString tip = widget->toolTip();
        if (Qt::mightBeRichText(tip) && holdsMarkup(tip))
            found << describe(widget) + u" tooltip: "_s + tip;
        const auto* label = qobject_cast<QLabel*>(widget);
        if (label && readsAsRichText(*label) && holdsMarkup(label->text()))
            found << describe(widget) + u" text: "_s + label->text();
    }
    return found;
}

// The tooltips a painted view shows for the points of its area, every few pixels, that would read outside markup
// as rich text.
QStringList richHoverText(QWidget& view)
{
    QStringList found;
    for (int y = 1; y < view.height(); y += 3) {
        for (int x = 8; x < view.width(); x += view.width() / 4) {
            QHelpEvent help(QEvent::ToolTip, QPoint(x, y), view.mapToGlobal(QPoint(x, y)));
            QCoreApplication::sendEvent(&view, &help);
            const QString tip = QToolTip::text();
            if (Qt::mightBeRichText(tip) && holdsMarkup(tip))
                found << tip;
        }
    }
    QToolTip::hideText();
    found.removeDuplicates();
    return found;
}

class UiHostileText : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.writeServers({test::ShellWorld::server(test::hostileMarkup + u"gpu-a"_s)});
        TelemetryStoreParts parts = world.parts();
        parts.adminRoleHoldsForTests = true;
        world.application = std::make_unique<KestrovApp>(world.preferences, world.notifier, std::move(parts));
        snapshot = test::hostileSnapshot(SampleData::snapshot(3));
        ASSERT_TRUE(snapshot.servers.value(0).name.startsWith(test::hostileMarkup));
        ASSERT_TRUE(snapshot.processes.value(0).command.startsWith(test::hostileMarkup));
        ASSERT_TRUE(snapshot.runs.value(0).name.startsWith(test::hostileMarkup));
        store().refresh(false);
        world.answer(snapshot);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store().snapshot().processes.isEmpty(); }, 2000));
    }

    TelemetryStore& store() { return world.app().store(); }

    test::ShellWorld world;
    AppSnapshot snapshot;
};

TEST_F(UiHostileText, NoScreenOrDetailSheetReadsOutsideTextAsRichText)
{
    world.app().showMainWindow();
    ODShellView& shell = *world.app().mainWindow()->shell();
    for (const EnumCase<AppSection>& section : EnumTable<AppSection>::cases) {
        shell.navigate(section.value);
        ODScreen* screen = shell.contentSwitch()->screen();
        ASSERT_NE(screen, nullptr) << section.title;
        QStringList found = richOutsideText();
        if (auto* dashboard = qobject_cast<ODDashboardScreen*>(screen)) {
            for (const ODDashKPIKind kind : ODDashKPIKinds::all) {
                dashboard->openKPI(kind);
                found << richOutsideText();
            }
        }
        if (auto* hardware = qobject_cast<ODHardwareScreen*>(screen)) {
            for (const ServerSummary& server : snapshot.servers) {
                for (const GPUStat& gpu : server.gpus) {
                    hardware->openGPU(server.id, gpu.index);
                    found << richOutsideText();
                }
            }
        }
        if (auto* processes = qobject_cast<ODProcessesScreen*>(screen)) {
            for (const ProcessStat& process : snapshot.processes) {
                processes->openDetail(process.id());
                found << richOutsideText();
            }
        }
        if (auto* runs = qobject_cast<ODRunsScreen*>(screen)) {
            for (const TrainingRun& run : store().visibleSnapshot().runs) {
                runs->chooseRun(ODRunKey::of(run));
                found << richOutsideText();
            }
        }
        found.removeDuplicates();
        EXPECT_EQ(found, QStringList()) << section.title;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UiHostileText, NoPopoverViewReadsOutsideTextAsRichTextNorDoItsGPURowsOnHover)
{
    AppRouter router;
    MenuBarStatusView view(store(), router, MenuBarStatusView::Actions{},
                           [] { return QDateTime::currentDateTimeUtc(); });
    view.show();
    auto& views = *qobject_cast<MenuPopoverViews*>(view.content());
    for (MenuTabButton* tab : view.findChildren<MenuTabButton*>()) {
        QTest::mouseClick(tab, Qt::LeftButton);
        EXPECT_EQ(richOutsideText(), QStringList()) << tab->objectName().toStdString();
    }
    ASSERT_TRUE(views.gpuOverview()->isVisible());
    EXPECT_EQ(richHoverText(*views.gpuOverview()), QStringList());
}

} // namespace
