#include "collection/OwnProcessTree.h"

namespace kestrov::OwnProcessTree {

QString awkFunctions()
{
    return QStringLiteral("function anchor(p,   q, d) { q = p; for (d = 0; (q in up) && d < 256; d++) { "
                          "if (comm[q] ~ /(^|\\/)(sshd|dropbear)/) return q; q = up[q] } return p } "
                          "function within(p, top,   d) { for (d = 0; d < 256; d++) { if (p == top) return 1; "
                          "if (!(p in up)) return 0; p = up[p] } return 0 } ");
}

} // namespace kestrov::OwnProcessTree
