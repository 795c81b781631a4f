#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// One of the two-colour accent themes the user picks from. `secondary` is the accent the interface's filled
// primary buttons take.
struct ODTheme {
    QString id;
    QString name;
    QColor primary;
    QColor secondary;

    bool operator==(const ODTheme&) const = default;

    // The twelve built-in themes, in the order the picker shows them.
    static const QList<ODTheme>& all();
    // "teal-violet", the first of all().
    static const ODTheme& defaultTheme();
    // The built-in theme with exactly this id (case-sensitive), if any.
    static std::optional<ODTheme> withId(QStringView id);
};

} // namespace kestrov
