#include "text/NeedleSet.h"

#include <algorithm>
#include <deque>
#include <map>

namespace kestrov {

namespace {

// The most nodes for which the table of ASCII steps is filled: 128 steps of four bytes per node.
constexpr qsizetype mostNodesWithASCIITable = 512;

// Calls `unit` with each UTF-16 unit of `text`, case-folded by code point when `sensitivity` asks, as
// QString::contains folds both sides, until it returns false.
template <class Unit>
void foldedUnits(QStringView text, Qt::CaseSensitivity sensitivity, Unit unit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (sensitivity == Qt::CaseSensitive) {
            if (!unit(c))
                return;
        } else if (c < 0x80) {
            // ASCII, most of a command line, folds without a table.
            if (!unit(c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c))
                return;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
            if (QChar::requiresSurrogates(folded)) {
                if (!unit(QChar::highSurrogate(folded)) || !unit(QChar::lowSurrogate(folded)))
                    return;
            } else if (!unit(static_cast<char16_t>(folded))) {
                return;
            }
        } else if (!unit(static_cast<char16_t>(QChar::toCaseFolded(char32_t(c))))) {
            return;
        }
    }
}

} // namespace

NeedleSet::NeedleSet(const QStringList& needles, Qt::CaseSensitivity sensitivity)
    : m_sensitivity(sensitivity)
{
    // The tree of the needles' prefixes, its edges kept in maps while it grows.
    std::vector<std::map<char16_t, qsizetype>> edges(1);
    std::vector<bool> ends(1, false);
    for (const QString& needle : needles) {
        if (needle.isEmpty()) {
            m_needleEnds.push_back(-1);
            continue;
        }
        qsizetype node = 0;
        foldedUnits(needle, sensitivity, [&](char16_t unit) {
            const auto [it, added] = edges[node].try_emplace(unit, qsizetype(edges.size()));
            if (added) {
                edges.emplace_back();
                ends.push_back(false);
            }
            node = it->second;
            return true;
        });
        ends[node] = true;
        m_needleEnds.push_back(node);
    }

    m_nodes.resize(edges.size());
    for (qsizetype n = 0; n < qsizetype(edges.size()); ++n) {
        m_nodes[n].firstEdge = qsizetype(m_edges.size());
        m_nodes[n].edgeCount = qsizetype(edges[n].size());
        for (const auto& [unit, to] : edges[n])
            m_edges.push_back({unit, to});
    }
    m_fromRoot.fill(0);
    for (const auto& [unit, to] : edges[0]) {
        if (unit < m_fromRoot.size())
            m_fromRoot[unit] = to;
    }

    // Breadth first, so that every node's failure is known before its children's.
    m_nodes[0].endingHere = ends[0] ? 0 : -1;
    std::deque<qsizetype> queue;
    for (const auto& [unit, to] : edges[0]) {
        m_nodes[to].failure = 0;
        queue.push_back(to);
    }
    std::vector<qsizetype> breadthFirst;
    breadthFirst.reserve(m_nodes.size());
    while (!queue.empty()) {
        const qsizetype node = queue.front();
        queue.pop_front();
        breadthFirst.push_back(node);
        const qsizetype failure = m_nodes[node].failure;
        m_nodes[node].endingHere = ends[node] ? node : m_nodes[failure].endingHere;
        for (const auto& [unit, to] : edges[node]) {
            m_nodes[to].failure = step(failure, unit);
            queue.push_back(to);
        }
    }

    if (m_nodes.size() > mostNodesWithASCIITable)
        return;
    // A node steps where its failure steps, except along its own edges; its failure is nearer the root, so
    // breadth first finds that row filled.
    const qsizetype width = qsizetype(m_fromRoot.size());
    std::vector<qint32> steps(m_nodes.size() * width);
    std::copy(m_fromRoot.cbegin(), m_fromRoot.cend(), steps.begin());
    for (const qsizetype node : breadthFirst) {
        const auto failureRow = steps.cbegin() + m_nodes[node].failure * width;
        std::copy(failureRow, failureRow + width, steps.begin() + node * width);
        for (const auto& [unit, to] : edges[node]) {
            if (unit < width)
                steps[node * width + unit] = qint32(to);
        }
    }
    m_asciiSteps = std::move(steps);
}

qsizetype NeedleSet::child(qsizetype node, char16_t unit) const
{
    const Node& n = m_nodes[node];
    const auto first = m_edges.begin() + n.firstEdge;
    const auto last = first + n.edgeCount;
    const auto it = std::lower_bound(first, last, unit, [](const Edge& edge, char16_t u) { return edge.unit < u; });
    return it != last && it->unit == unit ? it->to : -1;
}

qsizetype NeedleSet::step(qsizetype node, char16_t unit) const
{
    for (;;) {
        if (node == 0) {
            if (unit < m_fromRoot.size())
                return m_fromRoot[unit];
            return std::max<qsizetype>(child(0, unit), 0);
        }
        if (const qsizetype next = child(node, unit); next >= 0)
            return next;
        node = m_nodes[node].failure;
    }
}

template <class Visit>
void NeedleSet::walk(QStringView text, Visit visit) const
{
    qsizetype node = 0;
    if (!m_asciiSteps.empty()) {
        const qint32* const steps = m_asciiSteps.data();
        constexpr qsizetype width = qsizetype(std::tuple_size_v<decltype(m_fromRoot)>);
        foldedUnits(text, m_sensitivity, [&](char16_t unit) {
            node = unit < width ? steps[node * width + unit] : step(node, unit);
            return visit(node);
        });
        return;
    }
    foldedUnits(text, m_sensitivity, [&](char16_t unit) {
        node = step(node, unit);
        return visit(node);
    });
}

bool NeedleSet::anyIn(QStringView text) const
{
    if (isEmpty() || m_nodes.size() < 2)
        return false;
    bool found = false;
    walk(text, [&](qsizetype node) {
        found = m_nodes[node].endingHere >= 0;
        return !found;
    });
    return found;
}

QList<bool> NeedleSet::foundIn(const QStringList& texts) const
{
    return found(texts);
}

QList<bool> NeedleSet::foundIn(std::initializer_list<QStringView> texts) const
{
    return found(texts);
}

template <class Texts>
QList<bool> NeedleSet::found(const Texts& texts) const
{
    QList<bool> found(qsizetype(m_needleEnds.size()), false);
    if (m_nodes.size() < 2)
        return found;
    // Marking a node marks the needle ends on its failure chain too, up to the first marked one, whose chain is
    // marked already: every node is marked once, whatever the texts.
    std::vector<bool> marked(m_nodes.size(), false);
    for (const QStringView text : texts) {
        walk(text, [&](qsizetype node) {
            for (qsizetype end = m_nodes[node].endingHere; end > 0 && !marked[end];
                 end = m_nodes[m_nodes[end].failure].endingHere)
                marked[end] = true;
            return true;
        });
    }
    for (qsizetype i = 0; i < qsizetype(m_needleEnds.size()); ++i)
        found[i] = m_needleEnds[i] > 0 && marked[m_needleEnds[i]];
    return found;
}

} // namespace kestrov
