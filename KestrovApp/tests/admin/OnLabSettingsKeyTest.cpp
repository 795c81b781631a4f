// The OpenRouter key of the settings screen against gnome-keyring on the test lab's D-Bus session: it round-trips
// through the desktop's secret service, a key left in the old preference moves there, and the preferences file
// never holds it. The tests use an item of their own, so that no other test of the shared lab sees their keys.
#include "LabEnvironment.h"
#include "QtPrinting.h"
#include "ScopedEnvironmentVariable.h"

#include "design/settings/Preferences.h"
#include "screens/admin/OpenRouterKeySetting.h"
#include "secrets/QtKeychainSecretStore.h"
#include "support/AwaitResult.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

class OnLabSettingsKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
        session.emplace("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    }
    void TearDown() override
    {
        if (session)
            test::awaitResult(keyring->remove(item.service, item.account), 20000);
    }

    std::unique_ptr<OpenRouterKeySetting> setting()
    {
        return std::make_unique<OpenRouterKeySetting>(keyring, preferences, item);
    }
    // Read through a store of its own: what the desktop's secret service holds now.
    std::optional<QByteArray> inKeyring()
    {
        const std::optional<SecretRead> read
            = test::awaitResult(std::make_shared<QtKeychainSecretStore>()->read(item.service, item.account), 20000);
        EXPECT_TRUE(read && read->has_value()) << "the keyring answers";
        return read && *read ? **read : std::optional<QByteArray>();
    }
    QByteArray preferencesFile() const
    {
        QFile file(preferences.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool settles(OpenRouterKeySetting& key)
    {
        return QTest::qWaitFor([&] { return !key.isWriting() && !key.hasPendingEdit(); }, 20000);
    }

    std::optional<test::ScopedEnvironmentVariable> session;
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(u"preferences.conf"_s)};
    std::shared_ptr<SecretStore> keyring = std::make_shared<QtKeychainSecretStore>();
    const OpenRouterKeySetting::Item item{OpenRouterKeySetting::lookupItem().service + u".test."_s
                                              + QUuid::createUuid().toString(QUuid::Id128),
                                          OpenRouterKeySetting::lookupItem().account};
};

TEST_F(OnLabSettingsKey, TheKeyRoundTripsThroughTheKeyringAndAnEmptyFieldRemovesIt)
{
    const QString key = u"sk-or-v1-\u00e9t\u00e9 0123'\"$"_s;
    {
        auto writer = setting();
        writer->edit(key);
        writer->flush();
        ASSERT_TRUE(settles(*writer));
        EXPECT_EQ(writer->error(), std::nullopt);
    }
    EXPECT_EQ(inKeyring(), key.toUtf8());

    auto reader = setting();
    QSignalSpy loaded(reader.get(), &OpenRouterKeySetting::loaded);
    reader->load();
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(loaded.first().first().toString(), key);

    reader->edit({});
    reader->flush();
    ASSERT_TRUE(settles(*reader));
    EXPECT_EQ(inKeyring(), std::nullopt);
    EXPECT_FALSE(preferencesFile().contains("0123"));
}

TEST_F(OnLabSettingsKey, TheOldPreferenceMovesIntoTheKeyringAndIsRemoved)
{
    preferences.setValue(OpenRouterKeySetting::legacyPreference, u"sk-or-v1-from-preferences"_s);
    ASSERT_TRUE(preferencesFile().contains("from-preferences"));
    auto key = setting();
    QSignalSpy loaded(key.get(), &OpenRouterKeySetting::loaded);
    key->load();
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(loaded.first().first().toString(), u"sk-or-v1-from-preferences"_s);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !preferences.contains(OpenRouterKeySetting::legacyPreference); }, 20000));
    EXPECT_EQ(inKeyring(), "sk-or-v1-from-preferences");
    EXPECT_FALSE(preferencesFile().contains("from-preferences"));
}

TEST_F(OnLabSettingsKey, AnEditLeftWaitingIsWrittenWhenTheSettingGoes)
{
    {
        auto key = setting();
        key->edit(u"sk-or-v1-written-on-the-way-out"_s);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return inKeyring() == "sk-or-v1-written-on-the-way-out"; }, 20000));
    EXPECT_FALSE(preferencesFile().contains("on-the-way-out"));
}

} // namespace
} // namespace kestrov
