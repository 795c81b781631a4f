// The services panel's two models hold their values: each published one announces a change once, and the toast's
// dismiss timer belongs to the model.
#include "QtPrinting.h"

#include "launcher/RealProcessLauncher.h"
#include "legacy/services/ServicePanelSamples.h"
#include "screens/legacy/services/GatewayPickerStore.h"
#include "screens/legacy/services/ServicesViewModel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

// Runs nothing; the model only holds it.
class IdleRunner : public ServiceCommandRunner {
public:
    QFuture<ServiceCommandOutcome> perform(const ServiceCommand&, ServiceCommandLog) const override { return {}; }
};

TEST(ServicesPanelModels, PublishedValuesAnnounceRealChangesOnly)
{
    auto runner = std::make_shared<IdleRunner>();
    auto prober = std::make_shared<ServiceProber>(5.0, std::make_shared<RealProcessLauncher>());
    ServicesViewModel model(runner, prober);
    EXPECT_EQ(model.runner(), runner);
    EXPECT_EQ(model.prober(), prober);
    QSignalSpy rows(&model, &ServicesViewModel::rowsChanged);
    QSignalSpy toast(&model, &ServicesViewModel::toastChanged);
    const QList<ServiceRow> shown{ServicePanelSamples::row(ServicePanelSamples::localJob(), ServiceStatus::State::up)};
    model.setRows(shown);
    model.setRows(shown);
    EXPECT_EQ(rows.count(), 1);
    model.setToast(ServiceToast{QStringLiteral("Stopped"), false});
    model.setToast(ServiceToast{QStringLiteral("Stopped"), true});
    EXPECT_EQ(toast.count(), 2);
    EXPECT_TRUE(model.toast()->isError);
}

TEST(ServicesPanelModels, TheDismissTimerGoesWithTheModel)
{
    QPointer<QTimer> timer;
    {
        ServicesViewModel model(std::make_shared<IdleRunner>(), nullptr);
        timer = model.toastDismissTimer();
        ASSERT_FALSE(timer.isNull());
        EXPECT_EQ(timer->parent(), &model);
        EXPECT_FALSE(timer->isActive());
    }
    EXPECT_TRUE(timer.isNull());
}

TEST(ServicesPanelModels, PickerStoreHoldsModelsAndChoice)
{
    GatewayPickerStore store;
    QSignalSpy selected(&store, &GatewayPickerStore::selectedIdChanged);
    store.setSelectedId(QStringLiteral("sonnet"));
    store.setSelectedId(QStringLiteral("sonnet"));
    store.setSelectedId(std::nullopt);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_FALSE(store.selectedId());
    EXPECT_TRUE(store.settingsURL.isEmpty());
}

} // namespace
