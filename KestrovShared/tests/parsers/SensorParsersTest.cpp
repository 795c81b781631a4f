#include "support/ParserFixtures.h"

#include "model/SystemSensors.h"
#include "parsers/CPUThermalParser.h"
#include "parsers/DiskIOParser.h"
#include "parsers/LoadAvgParser.h"
#include "text/TextRules.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

TEST(CPUThermalParser, ReadsThermalZones)
{
    // SEN1 reports -274 °C for an unconnected sensor: outside the usable range.
    const QList<CPUTemperature> expected{{u"acpitz"_s, 27.8}, {u"INT3400 Thermal"_s, 20.0}, {u"pch_cannonlake"_s, 52.0},
                                         {u"B0D4"_s, 51.05},  {u"x86_pkg_temp"_s, 62.0},    {u"TSKN"_s, 41.05}};
    EXPECT_EQ(CPUThermalParser::parse(parserFixture("thermal-zones.txt")), expected);
}

struct ThermalCase {
    const char16_t* line;
    std::optional<CPUTemperature> reading;
};

class ThermalLines : public ::testing::TestWithParam<ThermalCase> { };

TEST_P(ThermalLines, Read)
{
    const QList<CPUTemperature> readings = CPUThermalParser::parse(QString::fromUtf16(GetParam().line));
    EXPECT_EQ(readings.isEmpty() ? std::nullopt : std::optional(readings.first()), GetParam().reading)
        << QString::fromUtf16(GetParam().line).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ThermalLines,
                         ::testing::Values(ThermalCase{u"x86_pkg_temp\t45000", CPUTemperature{u"x86_pkg_temp"_s, 45}},
                                           ThermalCase{u" acpitz \t -5000 ", CPUTemperature{u"acpitz"_s, -5}},
                                           ThermalCase{u"zone\t199999", CPUTemperature{u"zone"_s, 199.999}},
                                           ThermalCase{u"zone\t-49999", CPUTemperature{u"zone"_s, -49.999}},
                                           ThermalCase{u"zone\t200000", std::nullopt},
                                           ThermalCase{u"zone\t-50000", std::nullopt},
                                           ThermalCase{u"zone\t1e999", std::nullopt},
                                           ThermalCase{u"zone\tnan", std::nullopt},
                                           ThermalCase{u"zone 45000", std::nullopt},
                                           ThermalCase{u" \t45000", std::nullopt},
                                           ThermalCase{u"zone\thot", std::nullopt},
                                           ThermalCase{u"zone\t41000\tignored", CPUTemperature{u"zone"_s, 41}},
                                           ThermalCase{u"zone\t\t41000", std::nullopt}));

TEST(CPUThermalParser, KeepsOrderAndEqualLabels)
{
    const QList<CPUTemperature> readings = CPUThermalParser::parse(u"b\t2000\r\na\t1000\rb\t3000\n"_s);
    EXPECT_EQ(readings, (QList<CPUTemperature>{{u"b"_s, 2}, {u"a"_s, 1}, {u"b"_s, 3}}));
}

struct LoadCase {
    const char16_t* text;
    QList<double> averages;
};

class LoadAverages : public ::testing::TestWithParam<LoadCase> { };

TEST_P(LoadAverages, Read)
{
    EXPECT_EQ(LoadAvgParser::parse(QString::fromUtf16(GetParam().text)), GetParam().averages)
        << QString::fromUtf16(GetParam().text).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table,
                         LoadAverages,
                         ::testing::Values(LoadCase{u"0.52 0.58 0.59 1/467 12345\n", {0.52, 0.58, 0.59}},
                                           LoadCase{u"abc 0.5 0.6 0.7", {0.5, 0.6}},
                                           LoadCase{u"  1.5   2.5\t\n", {1.5, 2.5}},
                                           LoadCase{u"1.5\t2.5 3.5", {3.5}},
                                           LoadCase{u"nan 1 inf", {1}},
                                           LoadCase{u" \n ", {}},
                                           LoadCase{u"", {}}));

TEST(LoadAvgParser, ReadsTheLoadAverageOfThisMachine)
{
    EXPECT_EQ(LoadAvgParser::parse(parserFixture("loadavg.txt")), (QList<double>{20.57, 26.86, 17.39}));
    const QString live = machineFile(u"/proc/loadavg"_s);
    ASSERT_FALSE(live.isEmpty()) << "/proc/loadavg is not readable";
    EXPECT_EQ(LoadAvgParser::parse(live).size(), 3) << live.toStdString();
}

QList<DiskIORate> parseDisks(const QString& text, double interval = 1.0)
{
    return DiskIOParser::parse(text, 512, interval);
}

TEST(DiskIOParser, ReadsTwoSamplesOfThisMachineAroundAWrite)
{
    // 176 more sectors read and 18568 more written on vda; zram0 stayed idle, loop devices are ignored.
    EXPECT_EQ(parseDisks(parserFixture("diskstats-around-write.txt")),
              (QList<DiskIORate>{{u"vda"_s, 88, 9284, std::nullopt}}));
}

TEST(DiskIOParser, ListsPartitionsButTotalsCountEachByteOnce)
{
    const QList<DiskIORate> rates = parseDisks(parserFixture("diskstats-partitions.txt"));
    const QList<DiskIORate> expected{
        {u"nvme0n1"_s, 131072, 0, std::nullopt}, {u"nvme0n1p1"_s, 131072, 0, std::nullopt},
        {u"sda"_s, 3072, 10240, std::nullopt},   {u"sda2"_s, 3072, 10240, std::nullopt},
        {u"dm-0"_s, 3072, 10240, std::nullopt},
    };
    EXPECT_EQ(rates, expected);

    // sda2 and nvme0n1p1 are already inside their disks' figures; dm-0 is a device of its own.
    const SystemSensors sensors{u"atlas"_s, QDateTime::currentDateTimeUtc(), {}, rates, {}};
    EXPECT_EQ(sensors.totalDiskReadKBps(), 131072 + 3072 + 3072);
    EXPECT_EQ(sensors.totalDiskWriteKBps(), 10240 + 10240);
}

QString diskLine(const char* name, int sectorsRead, int sectorsWritten)
{
    return u"   8       0 %1 10 0 %2 0 10 0 %3 0 0 0 0\n"_s.arg(QString::fromUtf8(name))
        .arg(sectorsRead)
        .arg(sectorsWritten);
}

TEST(DiskIOParser, RatesFromSectorGrowth)
{
    const QString text = u"---DPRE---\n"_s + diskLine("sda", 1000, 5000) + diskLine("sdb", 10, 10)
        + diskLine("loop0", 0, 0) + diskLine("ram1", 0, 0) + diskLine("zram0", 0, 0) + u"---DMID---\n"_s
        + diskLine("sda", 3048, 4000) + diskLine("sdb", 10, 10) + diskLine("loop0", 4096, 0) + diskLine("ram1", 4096, 0)
        + diskLine("zram0", 0, 8) + u"---DEND---\n"_s + diskLine("sda", 9999999, 0);
    // sda: 2048 sectors read = 1024 KiB; its write counter went down (a reset) and counts as 0.
    EXPECT_EQ(parseDisks(text),
              (QList<DiskIORate>{{u"sda"_s, 1024, 0, std::nullopt}, {u"zram0"_s, 0, 4, std::nullopt}}));
    // An interval of 0 (or below) counts as 1 ms.
    EXPECT_EQ(parseDisks(text, 0).first().readKBps, 1024 * 1000);
    EXPECT_EQ(parseDisks(text, -3).first().readKBps, 1024 * 1000);
    EXPECT_EQ(DiskIOParser::parse(text, 4096, 2.0).first().readKBps, 4096);
}

TEST(DiskIOParser, NeedsBothSamplesAndWholeLines)
{
    const QString first = diskLine("sda", 0, 0);
    const QString second = diskLine("sda", 2, 0);
    EXPECT_TRUE(parseDisks(first + second).isEmpty()); // no markers
    EXPECT_TRUE(parseDisks(u"---DPRE---\n"_s + first).isEmpty());
    EXPECT_TRUE(parseDisks(u"---DMID---\n"_s + second).isEmpty());
    EXPECT_TRUE(parseDisks(u""_s).isEmpty());
    // Markers are obeyed in any order, also with blanks and CR LF around them.
    EXPECT_EQ(parseDisks(u"  ---DMID---\r\n"_s + second + u"---DPRE---\r\n"_s + first).size(), 1);
    // Ten fields are too few; a non-number in a counter drops the line.
    EXPECT_TRUE(parseDisks(u"---DPRE---\n8 0 sda 1 0 0 0 1 0 0\n---DMID---\n8 0 sda 1 0 2 0 1 0 0\n"_s).isEmpty());
    EXPECT_EQ(parseDisks(u"---DPRE---\n8 0 sda 1 0 0 0 1 0 0 0\n---DMID---\n8 0 sda 1 0 2 0 1 0 0 0\n"_s).size(), 1);
    EXPECT_TRUE(
        parseDisks(u"---DPRE---\n"_s + diskLine("sda", 0, 0) + u"---DMID---\n"_s + u"8 0 sda 1 0 x 0 1 0 0 0\n"_s)
            .isEmpty());
    EXPECT_TRUE(
        parseDisks(u"---DPRE---\n"_s + diskLine("sda", 0, 0) + u"---DMID---\n"_s + u"8 0 sda 1 0 inf 0 1 0 0 0\n"_s)
            .isEmpty());
}

TEST(DiskIOParser, ALaterLineForTheSameDeviceReplacesTheEarlierOne)
{
    const QString text = u"---DPRE---\n"_s + diskLine("sda", 0, 0) + diskLine("sda", 100, 0) + u"---DMID---\n"_s
        + diskLine("sda", 102, 0);
    EXPECT_EQ(parseDisks(text), (QList<DiskIORate>{{u"sda"_s, 1, 0, std::nullopt}}));
}

// This machine's /proc/diskstats: every device line must be read. A second sample made from the first
// with two more sectors read per device must report every device but loop and RAM disks at 1 KiB/s.
TEST(DiskIOParser, ReadsEveryDeviceOfThisMachine)
{
    const QString sample = machineFile(u"/proc/diskstats"_s);
    ASSERT_FALSE(sample.isEmpty()) << "/proc/diskstats is not readable";
    QString grown;
    QStringList expected;
    for (QStringView line : TextRules::lines(sample)) {
        QList<QStringView> fields = TextRules::trimmed(line).split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(fields.size(), 11) << line.toString().toStdString();
        const QString bumped = QString::number(TextRules::readDouble(fields[5]).value() + 2, 'f', 0);
        QStringList out;
        for (qsizetype i = 0; i < fields.size(); ++i)
            out.append(i == 5 ? bumped : fields[i].toString());
        grown += out.join(u' ') + u'\n';
        if (!fields[2].startsWith(u"loop") && !fields[2].startsWith(u"ram"))
            expected.append(fields[2].toString());
    }
    const QList<DiskIORate> rates
        = parseDisks(u"---DPRE---\n"_s + sample + u"---DMID---\n"_s + grown + u"---DEND---\n"_s);
    QStringList devices;
    for (const DiskIORate& rate : rates) {
        devices.append(rate.device);
        EXPECT_EQ(rate.readKBps, 1) << rate.device.toStdString();
        EXPECT_EQ(rate.writeKBps, 0) << rate.device.toStdString();
    }
    devices.sort();
    expected.sort();
    EXPECT_EQ(devices, expected);
}

TEST(DiskIOParser, SeesAWriteOnThisMachine)
{
    const QString before = machineFile(u"/proc/diskstats"_s);
    ASSERT_FALSE(before.isEmpty()) << "/proc/diskstats is not readable";
    {
        // In the build tree, on a disk (a temporary folder may be a tmpfs); random bytes, so that a
        // compressing file system still writes them all.
        QTemporaryFile file(QDir::currentPath() + u"/diskstats-write-XXXXXX"_s);
        ASSERT_TRUE(file.open());
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < 4; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            ASSERT_EQ(file.write(block), block.size());
        }
        ASSERT_TRUE(file.flush());
        ASSERT_EQ(::fsync(file.handle()), 0);
    }
    const QString after = machineFile(u"/proc/diskstats"_s);
    const QList<DiskIORate> rates
        = parseDisks(u"---DPRE---\n"_s + before + u"---DMID---\n"_s + after + u"---DEND---\n"_s);
    const bool written
        = std::any_of(rates.begin(), rates.end(), [](const DiskIORate& r) { return r.writeKBps >= 4096; });
    EXPECT_TRUE(written) << "no device shows the 4 MiB written";
}

// The collector's loop over the thermal zones, run here: every zone with a usable reading comes back.
// Machines without thermal zones (virtual machines) give an empty list on both sides.
TEST(CPUThermalParser, ReadsTheThermalZonesOfThisMachine)
{
    const QString text = shellOutput(
        uR"(for z in /sys/class/thermal/thermal_zone*; do t=$(cat $z/type 2>/dev/null); v=$(cat $z/temp 2>/dev/null); [ -n "$t" ] && [ -n "$v" ] && printf '%s\t%s\n' "$t" "$v"; done 2>/dev/null || true)"_s);
    qsizetype usable = 0;
    for (QStringView line : TextRules::lines(text)) {
        const auto milli = TextRules::readDouble(line.mid(line.lastIndexOf(u'\t') + 1));
        if (milli && *milli > -50000 && *milli < 200000)
            ++usable;
    }
    EXPECT_EQ(CPUThermalParser::parse(text).size(), usable) << text.toStdString();
}

} // namespace
