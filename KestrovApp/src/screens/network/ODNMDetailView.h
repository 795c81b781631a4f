#pragma once

#include "screens/network/NetworkDetailFigures.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace kestrov {

class LineLimitedText;
class ODConfigGrid;
class ODNMCapsule;
class ODNMEvidenceRow;
class ODNMGaugeRow;
class ODNMPacketCard;
class ODNMRiskRow;
class ODNMSelectionHeader;

// One of the inspector's four views, made once for its kind and then brought up to date in place by every pass's
// figures, so that what the user is reading does not jump: the column keeps its scroll position, a focused row its
// focus, and the gauge glides to a new score. Rows follow their host or evidence by id, so a row that moves keeps
// its widget. The parts keep the distances of the view they belong to.
class ODNMDetailView : public QWidget {
    Q_OBJECT

public:
    // `select`: a risk row of the summary was taken (click or Space), with its host's id.
    ODNMDetailView(ODNMInspectorDetail kind, std::function<void(const QString&)> select, QWidget* parent = nullptr);

    ODNMInspectorDetail kind() const { return m_kind; }

    // Each for the view of its kind.
    void setSummary(const NetworkDetailFigures::Summary& figures);
    void setHost(const NetworkDetailFigures::Host& figures);
    void setConnection(const NetworkDetailFigures::Connection& figures);
    void setSSH(const NetworkDetailFigures::SSH& figures);

private:
    void buildSummary(QVBoxLayout* layout);
    void buildHead(QVBoxLayout* layout);
    QWidget* buildCard();
    void buildSSHTail(QVBoxLayout* layout);
    void setHead(const NetworkDetailFigures::Header& header,
                 const NetworkDetailFigures::Gauge& gauge,
                 const QList<ODConfigRow>& facts);
    void setRisks(const QList<ODNMRiskItem>& items);
    void setEvidence(const QList<NetworkDetailFigures::Evidence>& evidence);

    ODNMInspectorDetail m_kind;
    std::function<void(const QString&)> m_select;
    bool m_shown = false; // figures were set once

    // The summary.
    QLabel* m_heading = nullptr;
    LineLimitedText* m_text = nullptr;
    QWidget* m_chips = nullptr;
    QList<NetworkDetailFigures::InsightChip> m_chipFigures;
    QLabel* m_noRisks = nullptr;
    QWidget* m_riskColumn = nullptr;
    QList<ODNMRiskRow*> m_risks;

    // The host, socket and sign-in source.
    ODNMSelectionHeader* m_header = nullptr;
    ODNMGaugeRow* m_gauge = nullptr;
    ODConfigGrid* m_facts = nullptr;
    QWidget* m_evidenceColumn = nullptr;
    QList<ODNMEvidenceRow*> m_evidence;
    QWidget* m_cardBox = nullptr; // the card with the 16 above it
    ODNMPacketCard* m_card = nullptr;
    ODNMCapsule* m_username = nullptr;
    LineLimitedText* m_rawLine = nullptr;
};

} // namespace kestrov
