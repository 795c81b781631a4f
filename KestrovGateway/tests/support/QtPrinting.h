#pragma once

#include <QString>

#include <ostream>

// Texts in test failures as text rather than bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
