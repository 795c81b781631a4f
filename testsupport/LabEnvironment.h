#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace kestrov::test {

// What testlab/up reported about the running test lab: the `export NAME=value` lines it prints and
// also writes to "$KESTROV_LAB_DIR/env". Variables set in the test's own environment win, so a shell
// that evaluated testlab/up and a plain `ctest` run (whose fixture started the lab) see the same values.
class LabEnvironment {
public:
    // The lab of this machine, read once; empty when no lab is running.
    static const LabEnvironment& current();

    // Parses the lines testlab/up prints.
    static LabEnvironment parse(const QByteArray& exportLines);

    // Where testlab/up keeps its state and env file.
    static QString defaultLabDir();

    bool isUp() const { return !m_values.isEmpty(); }
    std::optional<QString> value(const QString& name) const;
    QString valueOr(const QString& name, const QString& fallback) const;

private:
    QHash<QString, QString> m_values;
};

} // namespace kestrov::test

// Skips the current test, naming the lab part it needed, when the lab does not offer `name`.
#define KESTROV_LAB_VALUE_OR_SKIP(var, name)                                                                           \
    const auto var##Optional = ::kestrov::test::LabEnvironment::current().value(name);                                 \
    if (!var##Optional)                                                                                                \
        GTEST_SKIP() << "test lab not available: " << (name) << " is not set (run testlab/up)";                        \
    const QString var = *var##Optional
