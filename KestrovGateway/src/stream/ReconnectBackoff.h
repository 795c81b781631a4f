#pragma once

namespace kestrov {

// The wait before the next connection attempt: `base` seconds at first, doubled after each attempt
// up to `most`, and `base` again once the connection has brought something new.
class ReconnectBackoff {
public:
    ReconnectBackoff(double base, double most)
        : m_base(base)
        , m_most(most)
        , m_delay(base)
    {
    }

    // The wait before the attempt about to be scheduled.
    double delay() const { return m_delay; }

    // An attempt is made: the next one waits twice as long, at most `most`.
    void attempted() { m_delay = m_delay * 2 < m_most ? m_delay * 2 : m_most; }

    void reset() { m_delay = m_base; }

private:
    double m_base;
    double m_most;
    double m_delay;
};

} // namespace kestrov
