#include "screens/usage/ODPhotoCache.h"
#include "screens/usage/ODStudentDirectory.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kestrov {
namespace {

bool writePhoto(const QString& path, const QColor& color)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, "jpg");
}

TEST(StudentDirectory, FindsAUserByTheTrimmedLowerCaseName)
{
    const ODStudentDirectory directory({{QStringLiteral(" Mara "), QStringLiteral("Mara Ilvesdóttir"), std::nullopt},
                                        {QStringLiteral("jkoh"), QStringLiteral("Jin Koh"), QStringLiteral("jkoh")},
                                        // A repeat of a key keeps the first row.
                                        {QStringLiteral("MARA"), QStringLiteral("Someone Else"), std::nullopt}},
                                       nullptr);
    EXPECT_EQ(directory.byUsername().size(), 2);
    EXPECT_EQ(directory.byUsername().value(QStringLiteral("mara")),
              (ODLabPerson{QStringLiteral("Mara Ilvesdóttir"), std::nullopt}));
    for (const QString& name : {QStringLiteral("mara"), QStringLiteral("  MaRa\n"), QStringLiteral("\tMARA ")})
        EXPECT_EQ(directory.fullName(name), QStringLiteral("Mara Ilvesdóttir")) << name.toStdString();
    EXPECT_EQ(directory.fullName(QStringLiteral("ma ra")), std::nullopt);
    EXPECT_EQ(directory.accessibleName(QStringLiteral("nobody")), QStringLiteral("nobody"));
    EXPECT_EQ(directory.accessibleName(QStringLiteral("JKOH")), QStringLiteral("Jin Koh"));
    // Without a cache no photo is looked for.
    EXPECT_EQ(directory.photo(QStringLiteral("jkoh")), std::nullopt);
}

TEST(StudentDirectory, TheInstalledTableBuildsWithoutDeploymentData)
{
    // The repository holds no one's name: whatever the build was given, lookups of unknown names answer nothing.
    EXPECT_EQ(ODStudentDirectory::installed().fullName(QStringLiteral("no-such-user-kestrov")), std::nullopt);
}

class PhotoCache : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString& name) const { return folder.filePath(name + QStringLiteral(".jpg")); }

    QTemporaryDir folder;
};

TEST_F(PhotoCache, ReadsEachPhotoOnce)
{
    ASSERT_TRUE(writePhoto(path(QStringLiteral("jkoh")), Qt::red));
    ODPhotoCache cache(folder.path());
    const std::optional<QImage> first = cache.image(QStringLiteral("jkoh"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(40, 30));
    // The file is gone, and a different one would decode differently: the cache answers without the disk.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("jkoh"))));
    const std::optional<QImage> second = cache.image(QStringLiteral("jkoh"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cacheKey(), first->cacheKey());
}

TEST_F(PhotoCache, NeverRetriesAMiss)
{
    ODPhotoCache cache(folder.path());
    EXPECT_EQ(cache.image(QStringLiteral("late")), std::nullopt);
    ASSERT_TRUE(writePhoto(path(QStringLiteral("late")), Qt::blue));
    EXPECT_EQ(cache.image(QStringLiteral("late")), std::nullopt);
    // A file that is no JPEG is a miss too.
    QFile broken(path(QStringLiteral("broken")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_EQ(cache.image(QStringLiteral("broken")), std::nullopt);
}

TEST_F(PhotoCache, NamesReachingOutOfTheFolderFindNothing)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("inner")));
    ASSERT_TRUE(writePhoto(folder.filePath(QStringLiteral("inner/face.jpg")), Qt::green));
    ODPhotoCache cache(folder.filePath(QStringLiteral("inner")));
    EXPECT_TRUE(cache.url(QStringLiteral("face")));
    ASSERT_TRUE(writePhoto(path(QStringLiteral("outside")), Qt::green));
    EXPECT_EQ(cache.url(QStringLiteral("../outside")), std::nullopt);
    EXPECT_EQ(cache.image(QStringLiteral("../outside")), std::nullopt);
    EXPECT_EQ(cache.url(QStringLiteral("..")), std::nullopt);
}

TEST_F(PhotoCache, KeepsTheRoundAvatarPerSideAndPixelRatio)
{
    ASSERT_TRUE(writePhoto(path(QStringLiteral("jkoh")), Qt::red));
    ODPhotoCache cache(folder.path());
    const std::optional<QImage> small = cache.avatar(QStringLiteral("jkoh"), 88, 2);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(176, 176));
    EXPECT_EQ(small->devicePixelRatio(), 2);
    // Filled to the square and clipped to the circle: the corner is clear, the centre is the photo.
    EXPECT_EQ(qAlpha(small->pixel(0, 0)), 0);
    EXPECT_GT(qRed(small->pixel(88, 88)), 200);
    EXPECT_EQ(cache.avatar(QStringLiteral("jkoh"), 88, 2)->cacheKey(), small->cacheKey());
    EXPECT_EQ(cache.avatar(QStringLiteral("jkoh"), 104, 1)->size(), QSize(104, 104));
    EXPECT_EQ(cache.avatar(QStringLiteral("nobody"), 88, 1), std::nullopt);
}

TEST_F(PhotoCache, TakesParallelCallsFromThreads)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(writePhoto(path(QStringLiteral("p") + QString::number(i)), Qt::red));
    ODPhotoCache cache(folder.path());
    std::atomic<int> found = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&cache, &found, t] {
            for (int i = 0; i < 12; ++i) {
                const QString name = QStringLiteral("p") + QString::number((i + t) % 8); // p6 and p7 are misses
                if (cache.image(name))
                    ++found;
                cache.avatar(name, 32 + (t % 2) * 8, 1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    int expected = 0;
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 12; ++i)
            expected += (i + t) % 8 < 6 ? 1 : 0;
    }
    EXPECT_EQ(found.load(), expected);
    EXPECT_TRUE(cache.image(QStringLiteral("p0")));
    EXPECT_FALSE(cache.image(QStringLiteral("p7")));
}

} // namespace
} // namespace kestrov
