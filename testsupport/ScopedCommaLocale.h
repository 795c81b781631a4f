#pragma once

#include <QLocale>

#include <clocale>
#include <string>

namespace kestrov::test {

// Switches both the C library's numeric locale and Qt's default locale to German (a decimal comma)
// while it lives, so a test can prove that a figure never follows the user's locale; puts both back
// afterwards. `active()` is false when the machine has no German locale (scripts/setup makes one):
// the test should then skip.
class ScopedCommaLocale {
public:
    ScopedCommaLocale()
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        m_previousC = previous ? previous : "C";
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        if (m_active)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~ScopedCommaLocale()
    {
        if (!m_active)
            return;
        QLocale::setDefault(m_previousQt);
        std::setlocale(LC_NUMERIC, m_previousC.c_str());
    }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool active() const { return m_active; }

private:
    std::string m_previousC;
    QLocale m_previousQt;
    bool m_active = false;
};

} // namespace kestrov::test
