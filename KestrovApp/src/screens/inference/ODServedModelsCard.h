#pragma once

#include "design/surfaces/ODSurface.h"
#include "model/ModelManager.h"

#include <optional>

namespace kestrov {

class ODEmptyState;
class ODServedModelRows;

// The model registry the primary server's inference manager reports, under the caption "Served Models · Tier
// Palette": a row per profile marked in its family's colour, the selected profile's chip in teal, and a footnote
// on what is served. Without a manager, or with one that lists no profile, "No served models".
class ODServedModelsCard : public ODSurface {
    Q_OBJECT

public:
    explicit ODServedModelsCard(QWidget* parent = nullptr);

    void setManager(const std::optional<ModelManager>& manager);
    bool showsEmptyState() const;
    ODServedModelRows* rows() const { return m_rows; }

private:
    std::optional<ModelManager> m_manager;
    bool m_set = false;
    ODServedModelRows* m_rows = nullptr;
    ODEmptyState* m_empty = nullptr;
};

} // namespace kestrov
