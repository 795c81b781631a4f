#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <initializer_list>
#include <vector>

namespace kestrov {

// Finds which of many needles occur in texts in one pass over each text, however many needles there are (an
// Aho-Corasick automaton): matching n names against m long texts costs the length of the texts, not n times it.
// Case is ignored, when asked, as QString::contains(..., Qt::CaseInsensitive) ignores it. Empty needles are left
// out: they would be found in every text. A plain value; building it costs the needles' length.
class NeedleSet {
public:
    NeedleSet() = default;
    NeedleSet(const QStringList& needles, Qt::CaseSensitivity sensitivity);

    bool isEmpty() const { return m_needleEnds.empty(); }

    // Whether some needle occurs in `text`.
    bool anyIn(QStringView text) const;
    // For each needle, in the order given, whether it occurs in at least one of `texts` (false for an empty one).
    QList<bool> foundIn(const QStringList& texts) const;
    QList<bool> foundIn(std::initializer_list<QStringView> texts) const;

private:
    struct Node {
        qsizetype firstEdge = 0; // this node's edges are m_edges[firstEdge, firstEdge + edgeCount), by unit
        qsizetype edgeCount = 0;
        qsizetype failure = 0; // the node of the longest proper suffix that is in the tree
        qsizetype endingHere = -1; // the nearest node on the failure chain, this one included, where a needle ends
    };
    struct Edge {
        char16_t unit;
        qsizetype to;
    };

    qsizetype child(qsizetype node, char16_t unit) const;
    qsizetype step(qsizetype node, char16_t unit) const;
    // Steps through `text`, calling `visit` with each node reached until it returns false.
    template <class Visit>
    void walk(QStringView text, Visit visit) const;
    template <class Texts>
    QList<bool> found(const Texts& texts) const;

    Qt::CaseSensitivity m_sensitivity = Qt::CaseSensitive;
    std::vector<Node> m_nodes;
    std::vector<Edge> m_edges;
    // The root's step for every ASCII unit, as the root is left most often and command lines are mostly ASCII; a
    // table for every UTF-16 unit would cost half a megabyte to fill for each set made.
    std::array<qsizetype, 0x80> m_fromRoot{};
    // Every node's step for every ASCII unit, failures already followed, when the tree is small enough for the
    // table to be cheap to fill (a few keywords, not a thousand names): a pass reads every command line of a
    // server, and a step is then one look-up rather than a search of the node's edges and its failure chain.
    std::vector<qint32> m_asciiSteps;
    std::vector<qsizetype> m_needleEnds; // per needle given: the node where it ends, -1 for an empty one
};

} // namespace kestrov
