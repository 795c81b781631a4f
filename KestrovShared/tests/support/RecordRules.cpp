#include "support/RecordRules.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QStringList>

#include <cctype>

namespace kestrov::test {

QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 1), QTime(12, 30, 0), Qt::UTC);
}

JsonContext fixedContext(JsonDateForm dates)
{
    return JsonContext{dates, [] { return fixedNow(); }};
}

QJsonObject loadFixture(const QString& name)
{
    QFile file(QStringLiteral(KESTROV_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonValue valueAt(const QJsonValue& root, const QString& path)
{
    QJsonValue value = root;
    for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(step);
    }
    return value;
}

QJsonObject objectAt(const QJsonValue& root, const QString& path)
{
    return valueAt(root, path).toObject();
}

std::string jsonText(const QJsonValue& value)
{
    if (value.isUndefined())
        return "<missing>";
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

QJsonValue parseJson(const char* text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

QJsonArray threeWithBrokenMiddle(const QJsonObject& element, const char* idKey, const char* brokenKey)
{
    QJsonArray out;
    for (int id = 1; id <= 3; ++id) {
        QJsonObject copy = element;
        copy.insert(QLatin1StringView(idKey), id);
        if (id == 2)
            copy.remove(QLatin1StringView(brokenKey));
        out.append(copy);
    }
    return out;
}

std::vector<FieldCase> fieldCases(const std::vector<RecordCase>& records)
{
    std::vector<FieldCase> out;
    for (const RecordCase& record : records) {
        for (const FieldRule& field : record.fields)
            out.push_back({record, field});
    }
    return out;
}

namespace {

std::string identifier(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
    return out;
}

const char* ruleName(Rule rule)
{
    switch (rule) {
    case Rule::required:
        return "required";
    case Rule::optional:
        return "optional";
    case Rule::defaulted:
        return "defaulted";
    case Rule::tolerantList:
        return "tolerant list";
    case Rule::lenient:
        return "lenient";
    case Rule::lenientOptional:
        return "lenient optional";
    }
    return "?";
}

QJsonValue wrongValueFor(const FieldRule& field, const QJsonValue& sample)
{
    if (!field.wrongValue.isUndefined())
        return field.wrongValue;
    if (sample.isString())
        return 12345;
    return QStringLiteral("x");
}

QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

} // namespace

std::string recordCaseName(const ::testing::TestParamInfo<RecordCase>& info)
{
    return identifier(info.param.name);
}

std::string fieldCaseName(const ::testing::TestParamInfo<FieldCase>& info)
{
    return identifier(info.param.record.name + "_" + info.param.field.key);
}

void PrintTo(const RecordCase& value, std::ostream* out)
{
    *out << value.name;
}

void PrintTo(const FieldCase& value, std::ostream* out)
{
    *out << value.record.name << "." << value.field.key << " (" << ruleName(value.field.rule) << ")";
}

TEST_P(RecordSamples, DecodesAndWritesBackEveryKey)
{
    const RecordCase& record = GetParam();
    ASSERT_FALSE(record.sample.isEmpty()) << "no sample for " << record.name;

    // The table names every key of the sample and no other, so a forgotten field or a misspelt
    // key shows up here.
    QStringList tableKeys;
    for (const FieldRule& field : record.fields)
        tableKeys.append(QString::fromLatin1(field.key));
    tableKeys.sort();
    EXPECT_EQ(record.sample.keys().join(u' ').toStdString(), tableKeys.join(u' ').toStdString());

    const auto written = record.codec.reencode(record.sample);
    ASSERT_TRUE(written) << record.name << " sample does not decode";
    EXPECT_EQ(jsonText(*written), jsonText(record.sample));
    EXPECT_TRUE(record.codec.survivesCacheText(record.sample));
}

TEST_P(RecordFieldRules, FollowsItsRule)
{
    const auto& [record, field] = GetParam();
    const QString key = QString::fromLatin1(field.key);
    const QJsonValue sample = record.sample.value(key);
    ASSERT_FALSE(sample.isUndefined()) << "the sample has no " << field.key;
    const auto reencode = [&](const QJsonObject& object) { return record.codec.reencode(object); };

    const QJsonObject missing = with(record.sample, key, QJsonValue(QJsonValue::Undefined));
    const QJsonObject null = with(record.sample, key, QJsonValue(QJsonValue::Null));
    const QJsonObject wrong = with(record.sample, key, wrongValueFor(field, sample));

    switch (field.rule) {
    case Rule::required:
        EXPECT_FALSE(reencode(missing)) << "decoded without the key";
        EXPECT_FALSE(reencode(null)) << "decoded with null";
        EXPECT_FALSE(reencode(wrong)) << "decoded with a wrong type";
        break;
    case Rule::optional:
    case Rule::defaulted:
        for (const QJsonObject& absent : {missing, null}) {
            const auto written = reencode(absent);
            ASSERT_TRUE(written) << "failed without a value";
            if (field.rule == Rule::optional)
                EXPECT_FALSE(written->contains(key)) << "an absent value was written";
            else
                EXPECT_EQ(jsonText(written->value(key)), jsonText(field.readsAs));
        }
        EXPECT_FALSE(reencode(wrong)) << "decoded with a wrong type";
        break;
    case Rule::lenient:
    case Rule::lenientOptional:
        for (const QJsonObject& unreadable : {missing, null, wrong}) {
            const auto written = reencode(unreadable);
            ASSERT_TRUE(written) << "a lenient key failed the record";
            if (field.rule == Rule::lenientOptional)
                EXPECT_FALSE(written->contains(key));
            else
                EXPECT_EQ(jsonText(written->value(key)), jsonText(field.readsAs));
        }
        break;
    case Rule::tolerantList: {
        ASSERT_TRUE(sample.isArray() && !sample.toArray().isEmpty()) << "a tolerant list needs a sample element";
        for (const QJsonObject& notAList : {missing, null, wrong, with(record.sample, key, QJsonObject())}) {
            const auto written = reencode(notAList);
            ASSERT_TRUE(written) << "a tolerant list failed the record";
            EXPECT_EQ(jsonText(written->value(key)), "[[]]");
        }
        QJsonArray withBadElement = sample.toArray();
        withBadElement.insert(0, 42);
        withBadElement.append(field.badElement);
        const auto written = reencode(with(record.sample, key, withBadElement));
        ASSERT_TRUE(written) << "a bad element failed the record";
        EXPECT_EQ(jsonText(written->value(key)), jsonText(sample));
        break;
    }
    }

    // A list read by any other rule is strict: one bad element fails the record, or, for a lenient
    // key, makes the whole list read as its default.
    if (sample.isArray() && field.rule != Rule::tolerantList) {
        QJsonArray withBadElement = sample.toArray();
        // No record reads a number, while a list of records whose keys are all optional reads any object.
        withBadElement.append(field.rule == Rule::lenient
                                  ? QJsonValue(42)
                                  : QJsonValue(QJsonObject{{QStringLiteral("unexpected"), true}}));
        const auto written = reencode(with(record.sample, key, withBadElement));
        if (field.rule == Rule::lenient) {
            ASSERT_TRUE(written) << "a lenient list failed the record";
            EXPECT_EQ(jsonText(written->value(key)), jsonText(field.readsAs));
        } else {
            EXPECT_FALSE(written) << "a strict list kept a bad element";
        }
    }
}

} // namespace kestrov::test
